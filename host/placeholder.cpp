// Stand-in host sources land beside this file.
