#pragma once

namespace korvanta::test {

// Whether scripts of this program can fill an object of the type ("IBITMAP").
bool ScriptTypeAvailable(const char* TypeWord);

} // namespace korvanta::test
