# cmake -DCOM=<SCRSEL.COM> -DBUDGET=<bytes> -P dos-size-budget.cmake
# Fails when the .COM has grown past its budget; bench/size shows where the
# bytes went.
file(SIZE "${COM}" size)
if(size GREATER BUDGET)
  math(EXPR over "${size} - ${BUDGET}")
  message(FATAL_ERROR "SCRSEL.COM is ${size} bytes, ${over} over its budget of ${BUDGET} (run bench/size)")
endif()
message(STATUS "SCRSEL.COM: ${size} of ${BUDGET} bytes")
