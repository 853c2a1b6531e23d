// What the segment component needs from the window that owns it.
#pragma once

namespace trevosa {

class TSegOwner {
 public:
  virtual ~TSegOwner() = default;
  // Lets pending window messages run, so the windows repaint during long work.
  virtual void ProcessMessages() {}
  // Repaints the owner form (after a mount prompt has covered it).
  virtual void Repaint() {}
  // Shows the normal arrow cursor; gives a token for RestoreCursor.
  virtual int ShowArrowCursor() { return 0; }
  virtual void RestoreCursor(int /*token*/) {}
};

}  // namespace trevosa
