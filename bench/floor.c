/* The floor: the least a static program can do that does what vemo's
   standard output does, writing CR LF. */
#include <unistd.h>

int main(void) { return write(1, "\r\n", 2) != 2; }
