// Settings files in the Windows private-profile format: "[section]" lines followed by
// "key=value" lines. Sections and keys match ignoring the case of ASCII letters.
#pragma once

// The value of the key as a decimal integer, read the way Windows reads it: leading digits with
// an optional sign, stopping at the first other character, wrapping modulo 2^32 ("4294967295"
// reads -1). A key that is present with no leading digits reads 0; defaultValue is answered only
// when the file, the section or the key is missing or cannot be read.
int getPrivateProfileInt(const char* section, const char* key, int defaultValue, const char* path);

// Sets the key to value, replacing the key's line where it stands, or adding it at the end of
// its section, or adding the section at the end of the file, or creating the file. Every other
// line of the file is kept byte for byte. The file is replaced in one step, so it is never seen
// half written.
// Answers false, changing nothing, when the file cannot be read or written, or when an argument
// is null or would not survive a round trip (a line break anywhere, '=' in the key, empty key).
bool writePrivateProfileString(const char* section, const char* key, const char* value,
                               const char* path);
