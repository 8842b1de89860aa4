#pragma once

// Every holder binding of the display, in one call: the input, list and picture, container and
// non-visual holders, the grid and the chart. Without them a form's window builds no controls. The
// programs with windows call it at start (the web browser's binding lives in the web library and is
// registered beside it). Safe to call more than once.
namespace korvanta {

void RegisterUserFormHolderBindings();

} // namespace korvanta
