# Language, warnings, sanitizers and build accelerators: the same for every target.

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
set(CMAKE_LINK_DEPENDS_NO_SHARED ON)

add_compile_options(-Wall -Wextra -Werror -Wnon-virtual-dtor -Wimplicit-fallthrough
                    -Wno-missing-field-initializers -fno-semantic-interposition)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # GCC 12 reports these inside std::string and std::vector on correct code.
    add_compile_options(-Wno-restrict -Wno-stringop-overflow -Wno-stringop-overread -Wno-array-bounds
                        -Wno-maybe-uninitialized)
endif()

if(TAMSOR_SANITIZE)
    add_compile_options(-fsanitize=${TAMSOR_SANITIZE} -fno-sanitize-recover=all -fno-omit-frame-pointer)
    add_compile_definitions(_GLIBCXX_ASSERTIONS)
    add_link_options(-fsanitize=${TAMSOR_SANITIZE})
endif()

find_program(TAMSOR_CCACHE ccache)
if(TAMSOR_CCACHE)
    set(CMAKE_CXX_COMPILER_LAUNCHER ${TAMSOR_CCACHE})
endif()

find_program(TAMSOR_MOLD mold)
if(TAMSOR_MOLD AND NOT TAMSOR_FUZZ)
    add_link_options(-fuse-ld=mold)
endif()
