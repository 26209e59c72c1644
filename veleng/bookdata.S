/* The opening book image, copied into the library when it is built. VELENG_BOOK_FILE names
   the committed book file; without one the image is empty and the engine searches. */
    .section .rodata
    .balign 8
    .globl VELENG_BOOK_BEGIN
    .hidden VELENG_BOOK_BEGIN
VELENG_BOOK_BEGIN:
#ifdef VELENG_BOOK_FILE
    .incbin VELENG_BOOK_FILE
#endif
    .globl VELENG_BOOK_END
    .hidden VELENG_BOOK_END
VELENG_BOOK_END:
    .section .note.GNU-stack,"",@progbits
