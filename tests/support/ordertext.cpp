// Writes orders out as text in one go, without formatting each number through a stream.
#include "ordertext.h"

#include "stackorder.h"

#include <cstring>
#include <random>
#include <vector>

// Collects the whole order as numbers, then joins them with commas: 3 mice descending give
// "3,2,1", and 0 give an empty text. ShapeNamed turns a name into the shape to pass in. A negative
// count must not be passed, as the cast for reserve would make it huge.
std::string OrderText(OrderShape shape, std::int32_t mice) {
  std::vector<std::int32_t> order;
  order.reserve(static_cast<std::size_t>(mice));
  if (shape == OrderShape::Ascending) {
    for (std::int32_t mouse = 1; mouse <= mice; ++mouse)
      order.push_back(mouse);
  } else if (shape == OrderShape::Descending) {
    for (std::int32_t mouse = mice; mouse >= 1; --mouse)
      order.push_back(mouse);
  } else {
    // Seeded afresh with a constant, so repeated calls give the same order.
    std::mt19937 random(12345);
    order = RandomStackOrder(random, mice);
  }
  std::string text;
  for (const std::int32_t mouse : order) {
    if (!text.empty())
      text += ',';
    text += std::to_string(mouse);
  }
  return text;
}

OrderShape ShapeNamed(const char* name) {
  if (std::strcmp(name, "descending") == 0)
    return OrderShape::Descending;
  if (std::strcmp(name, "random") == 0)
    return OrderShape::Random;
  return OrderShape::Ascending;
}
