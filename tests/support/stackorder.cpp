// Random stack orders: each step pushes the next mouse or pops the top, by a coin toss.
#include "stackorder.h"

std::vector<std::int32_t> RandomStackOrder(std::mt19937& random, std::int32_t mice) {
  std::vector<std::int32_t> order;
  order.reserve(static_cast<std::size_t>(mice));
  std::vector<std::int32_t> stack;
  std::int32_t next = 1;
  std::bernoulli_distribution push(0.5);
  while (next <= mice || !stack.empty()) {
    if (next <= mice && (stack.empty() || push(random))) {
      stack.push_back(next++);
    } else {
      order.push_back(stack.back());
      stack.pop_back();
    }
  }
  return order;
}
