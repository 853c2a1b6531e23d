/*
 * Maps the alignment enumerators to their names as text by plain switches, with "?" for anything
 * else.
 */
#include "ui/geometry.h"

namespace trevosa::ui {

const char* AlignName(TAlign align) {
  switch (align) {
    case TAlign::alNone: return "alNone";
    case TAlign::alTop: return "alTop";
    case TAlign::alBottom: return "alBottom";
    case TAlign::alLeft: return "alLeft";
    case TAlign::alRight: return "alRight";
    case TAlign::alClient: return "alClient";
  }
  // Reached only by a value that matches no enumerator, such as one cast from an integer.
  return "?";
}

const char* AlignmentName(TAlignment alignment) {
  switch (alignment) {
    case TAlignment::taLeftJustify: return "taLeftJustify";
    case TAlignment::taRightJustify: return "taRightJustify";
    case TAlignment::taCenter: return "taCenter";
  }
  return "?";
}

}  // namespace trevosa::ui
