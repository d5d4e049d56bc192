// Where the table component looks for its files.
//
// Paths use '/' and are absolute when they begin with '/'.  The component
// completes every relative path against DbfBasePath, the executable's
// directory, never against the current directory, and identifies
// directories by their upper-cased spelling as a case-insensitive file
// system would; the engine finds the files themselves without regard to
// letter case.
#pragma once

#include <string>

// The component's start-up: DbfBasePath becomes the executable's directory
// (unless a caller set it before) and the field codec starts trimming leading
// blanks from texts.  Runs once, on the first call; the first TDbfDataSet
// constructor and the DbfBasePath accessors call it.
void StartDbfDataSetUnit();

// The directory relative paths are completed against, with a trailing '/'.
const std::string& DbfBasePath();
void SetDbfBasePath(const std::string& path);

// |path| joined to |base| unless absolute, "." and ".." resolved, a trailing
// '/' added, ASCII letters upper-cased.  An empty |path| yields |base|
// completed.
std::string CompletePath(const std::string& base, const std::string& path);
// CompletePath(base, directory part of |name|) + file-name part of |name|.
std::string CompleteFileName(const std::string& base, const std::string& name);

// The directory part of |path| including its last '/', or empty.
std::string ExtractFilePath(const std::string& path);
// The part of |path| after its last '/'.
std::string ExtractFileName(const std::string& path);

// |directory| (completed against |base|) as a path relative to |base|, with
// a trailing '/'; empty when they are the same.  Components are compared
// without regard to ASCII case, as the component's path identity is.
std::string RelativeDirectory(const std::string& base, const std::string& directory);

// |path| with its directory part replaced by the directory's spelling on
// disk when that directory exists under another letter case, so that a file
// created there lands in the existing directory.  Unchanged otherwise.
std::string ResolveDirectoryCase(const std::string& path);
