/*
 * Turns a control tree into text with a depth-first walk: DumpTree writes a parent's line before
 * those of its children, and DumpLine builds each line from the common properties followed by
 * those the control adds itself through Describe. DumpForm runs the walk for both public dumps
 * and, when the root is a form, appends the form's timers after it.
 */
#include "ui/headless/control_dump.h"

#include "ui/form.h"

namespace trevosa::ui::headless {

namespace {

void DumpTree(const TControl& c, int depth, bool showing_only, String& out) {
  // Returning here skips the children too, so a visible control inside a hidden parent is left
  // out.
  if (showing_only && !c.Visible()) return;
  out.append(static_cast<size_t>(depth) * 2, ' ');
  out += DumpLine(c);
  out += '\n';
  for (const auto& child : c.Children()) DumpTree(*child, depth + 1, showing_only, out);
}

String DumpForm(const TControl& root, bool showing_only) {
  String out;
  DumpTree(root, 0, showing_only, out);
  // showing_only does not filter the timers: a hidden form still lists them.
  if (const auto* form = dynamic_cast<const TForm*>(&root)) {
    for (const auto& t : form->Timers())
      out += "timer " + t->Name() + " enabled=" + BoolText(t->Enabled()) +
             " interval=" + std::to_string(t->Interval()) + "\n";
  }
  return out;
}

}  // namespace

String DumpLine(const TControl& c) {
  String line = c.Name() + " " + c.Kind() + " visible=" + BoolText(c.Visible()) +
                " enabled=" + BoolText(c.Enabled()) + " bounds=" + std::to_string(c.Left()) + "," +
                std::to_string(c.Top()) + "," + std::to_string(c.Width()) + "," +
                std::to_string(c.Height());
  if (c.Align() != TAlign::alNone) line += String(" align=") + AlignName(c.Align());
  line += " caption=" + Quoted(c.Caption());
  PropertyList props;
  c.Describe(props);
  for (const auto& [key, value] : props) line += " " + key + "=" + value;
  return line;
}

String DumpControls(const TControl& root) { return DumpForm(root, false); }

String DumpShowingControls(const TControl& root) { return DumpForm(root, true); }

}  // namespace trevosa::ui::headless
