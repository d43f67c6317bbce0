#pragma once
// Texts as the driver prints them.

#include <string>

// text in double quotes, with '"' and '\' escaped by '\'.
std::string Quoted(const std::string& text);
