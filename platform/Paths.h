// File names on Linux with the rules of the engine.
//
// The engine identifies files by their upper-cased name, as a case-insensitive
// file system would.  On Linux the file is looked up as the caller spelled it
// first; when that does not exist, every missing component is matched against
// its parent directory without regard to ASCII case.
#pragma once

#include <optional>
#include <string>
#include <vector>

// Upper-cases the ASCII letters a to z; every other byte stays as it is.
std::string UpperCaseAscii(std::string text);

// True when |a| and |b| are equal apart from the case of ASCII letters.
bool SameTextAscii(const std::string& a, const std::string& b);

// The path of an existing file or directory named by |spelled|: the spelling
// itself when it exists, else the first match found component by component
// without regard to ASCII case.  Nothing when there is no such file.
std::optional<std::string> FindExistingPath(const std::string& spelled);

// The non-empty components of |path| between its '/' separators.
std::vector<std::string> SplitPathComponents(const std::string& path);

// Completes |path| against |base| (a directory, with or without a trailing
// '/') unless it is absolute, and removes "." and ".." components.
std::string ExpandFileName(const std::string& path, const std::string& base);

// |path| with its extension (from the last '.' after the last '/') replaced by
// |extension|, which starts with '.'; appended when there is no extension.
std::string ChangeFileExt(const std::string& path, const std::string& extension);

// The extension |extension| (".dbt", ".dbf", ...) in the letter case of the
// name it goes on: upper case when the file part of |path| has letters and all
// of them are upper case, lower case otherwise.  New files thus look like
// their siblings.
std::string ExtensionLike(const std::string& path, const std::string& extension);
