# Precompiled headers (Clang only). Every unity batch parsed the framework's common headers and instantiated
# their templates again, about a fifth of a batch's compile time; a precompiled header built once is loaded
# instead. Two are built, one for position-independent code (libraries, the program's objects) and one for
# executables (test binaries), since Clang refuses a header built with the other; each target reuses the
# one of its kind, so the whole build makes two. Clang accepts macros defined on a target's command line
# that the header was built without, so the targets' own definitions need not match; none of the headers
# below reads them. GCC's precompiled headers are several times larger and gained nothing (docs/decisions.md
# "Build"): the optimised profile, built with GCC, does without.
option(VORN_PRECOMPILADOS "Precompiled common headers (Clang)" ON)
# With the header's code built once: a header built with -fpch-codegen leaves the inline functions and
# template instantiations it holds to one object of its own (compiled from the header), linked into every
# target that loads it, instead of emitting them again in every batch. Their definitions there are weak, as
# in a batch, so a program that links objects of both kinds (the program's tests link its objects) takes
# either copy. That object holds every inline function of the headers, used or not, some of them calling
# what no library exports (a private constructor of std::filesystem::path): compiled a function a section
# and linked with --gc-sections, only the functions a target reaches stay, as in a batch.
option(VORN_PRECOMPILADOS_CODIGO "Code of the precompiled headers compiled once (Clang)" ON)

set(VORN_PRECOMPILADOS_BIBLIOTECA
    <algorithm> <charconv> <chrono> <filesystem> <fstream> <functional> <map> <memory> <optional> <string>
    <variant> <vector>
    <fmt/format.h> <nlohmann/json.hpp>
    "${CMAKE_SOURCE_DIR}/framework/base/Data.h" "${CMAKE_SOURCE_DIR}/framework/base/Decimal.h"
    "${CMAKE_SOURCE_DIR}/framework/base/Erros.h" "${CMAKE_SOURCE_DIR}/framework/base/Texto.h"
    "${CMAKE_SOURCE_DIR}/framework/data/TnClientDataSet.h" "${CMAKE_SOURCE_DIR}/framework/db/Conexao.h"
    "${CMAKE_SOURCE_DIR}/framework/db/Esquema.h" "${CMAKE_SOURCE_DIR}/framework/db/RotinasSQL.h"
    "${CMAKE_SOURCE_DIR}/framework/db/RowSet.h" "${CMAKE_SOURCE_DIR}/framework/dm/Instancias.h"
    "${CMAKE_SOURCE_DIR}/framework/dm/RegistrarCadastro.h" "${CMAKE_SOURCE_DIR}/framework/dm/Registro.h"
    "${CMAKE_SOURCE_DIR}/framework/dm/TnDMClientDataSet.h" "${CMAKE_SOURCE_DIR}/framework/dm/TnDMPowerParam.h"
    "${CMAKE_SOURCE_DIR}/framework/messages/Dialogos.h" "${CMAKE_SOURCE_DIR}/framework/messages/Excecoes.h"
    "${CMAKE_SOURCE_DIR}/framework/session/Sessao.h")
# The test binaries' own definitions, which their precompiled header is built with too. fmt checks a format
# string at compile time at each call, evaluating its parser for the arguments' types: a few percent of a
# test batch. A test's format strings run when the test runs, and a bad one throws there, so the tests check
# them at run time instead; the libraries and the program keep the compile-time checks.
set(VORN_DEFINICOES_TESTE FMT_CONSTEVAL=)
set(VORN_PRECOMPILADOS_TESTE ${VORN_PRECOMPILADOS_BIBLIOTECA} <gtest/gtest.h>
    "${CMAKE_SOURCE_DIR}/tests/support/BancoTeste.h" "${CMAKE_SOURCE_DIR}/tests/support/ImpressaoJson.h")

# vorn_codigo_precompilado(<owner> <options...>): with VORN_PRECOMPILADOS_CODIGO, the owner's header is built
# with its code left to an object of its own, compiled from the header with the owner's code-generation
# options; VORN_CODIGO_<owner> names that object (empty without), for the targets that load the header.
function(vorn_codigo_precompilado dono)
  set(VORN_CODIGO_${dono} "" PARENT_SCOPE)
  if(NOT VORN_PRECOMPILADOS_CODIGO)
    return()
  endif()
  get_target_property(_pasta ${dono} BINARY_DIR)
  set(_base ${_pasta}/CMakeFiles/${dono}.dir/cmake_pch.hxx)
  set_property(SOURCE ${_base}.cxx TARGET_DIRECTORY ${dono} APPEND PROPERTY COMPILE_OPTIONS -fpch-codegen)
  set(_objeto ${_pasta}/CMakeFiles/${dono}.dir/cmake_pch_codigo.o)
  add_custom_command(OUTPUT ${_objeto}
    COMMAND ${CMAKE_CXX_COMPILER} ${ARGN} -fvisibility-inlines-hidden -ffunction-sections -fdata-sections -c
            ${_base}.pch -o ${_objeto}
    DEPENDS ${_base}.pch VERBATIM)
  add_custom_target(${dono}_codigo DEPENDS ${_objeto})
  set(VORN_CODIGO_${dono} ${_objeto} PARENT_SCOPE)
endfunction()

set(VORN_USA_PRECOMPILADOS OFF)
if(VORN_PRECOMPILADOS AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  set(VORN_USA_PRECOMPILADOS ON)
  set(_vazio ${CMAKE_BINARY_DIR}/precompilados/Vazio.cpp)
  file(CONFIGURE OUTPUT ${_vazio} CONTENT "// The owner of a precompiled header: nothing of its own.\n")
  add_library(vorn_precompilado_pic OBJECT ${_vazio})
  target_include_directories(vorn_precompilado_pic PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(vorn_precompilado_pic PRIVATE fmt::fmt nlohmann_json::nlohmann_json vorn_warnings)
  target_precompile_headers(vorn_precompilado_pic PRIVATE ${VORN_PRECOMPILADOS_BIBLIOTECA})
  # Without the headers' times inside, a header restored by the compiler cache into another clone still
  # matches; Ninja's dependency file rebuilds it when a header changes.
  target_compile_options(vorn_precompilado_pic PRIVATE "SHELL:-Xclang -fno-pch-timestamp")
  vorn_codigo_precompilado(vorn_precompilado_pic -fPIC)
  if(VORN_BUILD_TESTS)
    add_library(vorn_precompilado_pie OBJECT ${_vazio})
    set_target_properties(vorn_precompilado_pie PROPERTIES POSITION_INDEPENDENT_CODE OFF)
    target_compile_options(vorn_precompilado_pie PRIVATE -fPIE)
    target_include_directories(vorn_precompilado_pie PRIVATE ${CMAKE_SOURCE_DIR})
    target_link_libraries(vorn_precompilado_pie PRIVATE fmt::fmt nlohmann_json::nlohmann_json GTest::gtest
                                                        vorn_warnings)
    target_compile_definitions(vorn_precompilado_pie PRIVATE ${VORN_DEFINICOES_TESTE})
    target_precompile_headers(vorn_precompilado_pie PRIVATE ${VORN_PRECOMPILADOS_TESTE})
    target_compile_options(vorn_precompilado_pie PRIVATE "SHELL:-Xclang -fno-pch-timestamp")
    vorn_codigo_precompilado(vorn_precompilado_pie -fPIE)
  endif()
endif()

# vorn_precompilados(<target> BIBLIOTECA|TESTE|PROPRIO): the target's batches load the precompiled header of
# its kind; PROPRIO builds the target its own, for a target whose options Clang would refuse in a shared one
# (the framework compiles with POSIX threads on). The target links the header's code; an object library
# hands it to the targets that link its objects.
function(vorn_precompilados alvo tipo)
  if(NOT VORN_USA_PRECOMPILADOS)
    return()
  endif()
  if(tipo STREQUAL "PROPRIO")
    target_precompile_headers(${alvo} PRIVATE ${VORN_PRECOMPILADOS_BIBLIOTECA})
    set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/CMakeFiles/${alvo}.dir/cmake_pch.hxx.cxx
                                TARGET_DIRECTORY ${alvo} PROPERTIES COMPILE_OPTIONS "-Xclang;-fno-pch-timestamp")
    vorn_codigo_precompilado(${alvo} -fPIC -pthread)
    set(_codigo ${VORN_CODIGO_${alvo}})
  elseif(tipo STREQUAL "TESTE")
    target_precompile_headers(${alvo} REUSE_FROM vorn_precompilado_pie)
    set(_codigo ${VORN_CODIGO_vorn_precompilado_pie})
  else()
    target_precompile_headers(${alvo} REUSE_FROM vorn_precompilado_pic)
    set(_codigo ${VORN_CODIGO_vorn_precompilado_pic})
  endif()
  if(_codigo)
    get_target_property(_tipoAlvo ${alvo} TYPE)
    if(_tipoAlvo STREQUAL "OBJECT_LIBRARY")
      target_link_libraries(${alvo} INTERFACE ${_codigo})
      target_link_options(${alvo} INTERFACE -Wl,--gc-sections)
    else()
      target_link_libraries(${alvo} PRIVATE ${_codigo})
      target_link_options(${alvo} PRIVATE -Wl,--gc-sections)
    endif()
  endif()
endfunction()
