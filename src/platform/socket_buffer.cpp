// setsockopt(SO_RCVBUF): a fixed size also turns off the kernel's autotuning of that buffer.
#include "platform/socket_buffer.hpp"

#include <sys/socket.h>

#include <algorithm>
#include <climits>

namespace hm {

bool cap_receive_buffer(int fd, std::size_t bytes) {
  const int size = static_cast<int>(std::min<std::size_t>(bytes, INT_MAX));
  return ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &size, sizeof(size)) == 0;
}

}  // namespace hm
