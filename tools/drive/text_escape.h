#pragma once
// Texts as the driver prints them.

#include <string>

// text in double quotes, with '"' and '\' escaped by '\' and a line break written \n.
std::string Quoted(const std::string& text);
