// Screen shots of windows and their comparison, for holding the order field's look beside a
// stock edit control's.
#pragma once

#include "win32/win32api.h"

#include <functional>
#include <string>
#include <vector>

class Script;

// The pixels of a window, frame and all, as the screen shows them.
struct Shot {
  int width = 0;
  int height = 0;
  std::vector<COLORREF> pixels;
  COLORREF At(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

// Lets the windows of the calling thread paint, then reads window's pixels from the screen.
Shot ShotOf(HWND window);

// Where two shots of the same size differ, as "x,y: ours/stock" for the first few, limited to
// the outer ring of onlyFrame pixels when that is not 0; empty when they agree.
std::string Differences(const Shot& ours, const Shot& stock, int onlyFrame = 0);

// Runs work on window's thread, from within a message sent to it, and waits for it; at once
// when that is the calling thread. Windows that are made there belong to that thread.
void OnWindowThread(HWND window, const std::function<void()>& work);

// A stock edit control made from the order field's template item (the dialog turns the item's
// border into the sunken client edge, as the system's dialogs do), with the same font and
// size, placed below the field in a dialog made taller for it. It belongs to the dialog's
// thread, which paints both fields one after the other: two threads shaping text in one font at
// once have been seen to crash inside Wine 8's Uniscribe. It goes with the dialog.
HWND StockFieldBelow(const Script& script);
// Destroys such a field, on its thread.
void DestroyStockField(HWND stock);

// Where the order field and a stock field beside it differ, as Differences gives it: whole and
// frame with the dialog's button focused, so that neither shows a caret or a selection, and
// focusedFrame, the frame alone, with each field focused in turn when enabled (the caret
// blinks inside). The focus is moved on the dialog's thread while sharing its input.
struct LookDifferences {
  std::string whole;
  std::string frame;
  std::string focusedFrame;
};
LookDifferences LookBesideTheStockField(const Script& script, HWND stock, bool enabled);
