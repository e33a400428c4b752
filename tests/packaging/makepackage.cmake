# The fixture of the package tests: the build's Debian package made with CPack into DIR/package and
# unpacked with dpkg -x into DIR/root, as a scratch root. Run as
#   cmake -DCPACK=cpack -DCONFIG=BUILD/CPackConfig.cmake -DDIR=FOLDER -P makepackage.cmake
file(REMOVE_RECURSE ${DIR})
file(MAKE_DIRECTORY ${DIR})
execute_process(COMMAND ${CPACK} -G DEB --config ${CONFIG} -B ${DIR}/package RESULT_VARIABLE status
                OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cpack failed (${status}):\n${out}")
endif()
file(GLOB packages ${DIR}/package/*.deb)
list(LENGTH packages count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "cpack made ${count} packages:\n${out}")
endif()
file(CREATE_LINK ${packages} ${DIR}/package.deb SYMBOLIC)
execute_process(COMMAND dpkg -x ${packages} ${DIR}/root RESULT_VARIABLE status ERROR_VARIABLE out)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "dpkg -x failed (${status}):\n${out}")
endif()
message(STATUS "unpacked ${packages} into ${DIR}/root")
