// Backups that keep every earlier state of a file. Before a file is replaced it is copied under
// the first free name of NAME.bak, NAME.2.bak, NAME.3.bak, ... beside the name given: NAME.bak is
// the oldest, the file as it was before its first replacement with a backup, the original; the
// highest number is the newest, the file as it was before the last one.
//
// A backup never replaces anything: a name taken by anything (an earlier backup, a link, a FIFO)
// is passed over, also when another program takes it at the same moment, and a link is never
// followed. The backup has the file's permissions and, where allowed, its owner, from the moment
// its temporary file is made; it is written as atomicfile.h writes, so it is whole or not there.
//
// Pure functions over the file system, safe on any thread. Failures answer false with *error
// naming the file and the cause.
#pragma once

#include <string>

namespace tvxutil {

/// The n-th backup name of path: "PATH.bak" for 1, "PATH.N.bak" after it.
std::string BackupName(const std::string& path, int n);

/// Copies the regular file at path (a link followed) to its first free backup name and names the
/// copy in *kept; when nothing is at path there is nothing to keep, *kept is empty and the answer
/// true. false when the file cannot be read, is no regular file, or the copy cannot be written (a
/// name too long for the file system, a full disk): nothing is then left under a backup name.
bool KeepBackup(const std::string& path, std::string* kept, std::string* error);

} // namespace tvxutil
