// The matrix stack is a record laid over a caller's array of matrices; slot 0
// is the identity base, each push fills the next slot and makes it current.
#include <cstring>

#include "nnlib/nnMath.h"

void nnSetUpMatrixStack(NNS_MATRIX_STACK* stack, NNS_MATRIX* buffer, uint32_t capacity) {
    stack->capacity = capacity;
    stack->buffer = buffer;
    nnClearMatrixStack(stack);
}

void nnClearMatrixStack(NNS_MATRIX_STACK* stack) {
    stack->depth = 0;
    stack->current = stack->buffer;
    nnMakeUnitMatrix(stack->current);
}

NNS_MATRIX* nnGetCurrentMatrix(NNS_MATRIX_STACK* stack) { return stack->current; }

void nnSetCurrentMatrix(NNS_MATRIX_STACK* stack, const NNS_MATRIX* m) {
    nnCopyMatrix(stack->current, m);
}

// A full stack (the current matrix already in the last slot) refuses the push
// and stays as it was, so a buffer of n matrices takes n - 1 pushes.
void nnPushMatrix(NNS_MATRIX_STACK* stack, const NNS_MATRIX* m) {
    if (stack->depth + 1 >= stack->capacity) {
        return;
    }
    NNS_MATRIX* next = stack->buffer + stack->depth + 1;
    std::memcpy(next, m != nullptr ? m : stack->current, sizeof(NNS_MATRIX));
    stack->current = next;
    ++stack->depth;
}

uint32_t nnPopMatrix(NNS_MATRIX_STACK* stack) {
    if (stack->depth == 0) {
        return 0;
    }
    --stack->depth;
    stack->current = stack->buffer + stack->depth;
    return stack->depth;
}
