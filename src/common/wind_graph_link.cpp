// What the wind download's conversion uses of a wind graph window.
#include "common/wind_graph_link.h"

namespace tv {

LoggerWindGraphFactory& loggerWindGraphFactory() {
  static LoggerWindGraphFactory f;
  return f;
}

}  // namespace tv
