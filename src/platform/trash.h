#pragma once
// The desktop's home trash ($XDG_DATA_HOME/Trash, else
// ~/.local/share/Trash): a description "info/NAME.trashinfo" is written
// first, then the file or folder is renamed into "files/NAME" (NAME
// numbered when taken). Nothing is ever copied, so a path on another file
// system than the trash is refused.
#include <string>

namespace vesk {

// The trash folder used by MoveToTrash (no trailing delimiter).
std::string HomeTrashFolder();
// "/a b/ä" -> "/a%20b/%C3%A4": the form of "Path=".
std::string TrashPercentEncode(const std::string& path);
// Moves a file or folder; false (and nothing moved) on any failure.
bool MoveToTrash(const std::string& path);
// The same into a given trash folder (tests).
bool MoveToTrashAt(const std::string& path, const std::string& trashFolder);

}  // namespace vesk
