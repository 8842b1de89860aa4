#pragma once

// The script object types that need a display: bitmaps, image lists and popup menus. A program
// with windows registers them at start; without them a script that fills such an object gets
// InterRun 105.
namespace korvanta {

// Plugs the display's types into the object-type table (ObjTypes.h). Safe to call more than once.
void RegisterScriptGuiObjTypes();
// Takes them out again: the three types answer InterRun 105, as in a program without a display.
void RemoveScriptGuiObjTypes();

} // namespace korvanta
