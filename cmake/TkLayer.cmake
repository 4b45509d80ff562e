# Layers: each target sees only its own headers and those of the layers it depends on.
#
#   tk_layer(<target>
#     [PUBLIC_DIRS <dir>...]       folders (relative to the source root) other layers may include
#     [INTERNAL <path>...]         headers or folders under PUBLIC_DIRS kept out of the public folder
#     [PRIVATE_DIRS <dir>...]      folders only the target itself (and <target>_internals) sees
#     [DEPENDS <target>...]        layers this one may include; linked PUBLIC
#     [FORBID <library>...]        sdl box2d curl ffmpeg jni: including them stops the build
#     [FORBID_HINT <text>])        what to do instead, shown in the error
#
# Includes keep their spelling from the source root ("engine/engine.h"). At configure time each
# target gets <build>/include/<target>/ holding symlinks to its public folders (per header when
# some are internal), and <build>/include/<target>.private/ holding its whole folders. The source
# root itself is on no include path, so a wrong-way include does not resolve.
#
# Forbidden libraries live in /usr/include, which is always searched, so each forbidding target
# gets a folder of same-named headers that stop with #error, first on its own include path. It is
# private to the target: layers above it that may use the library are not affected.
#
# A library target that declares PRIVATE_DIRS also gets <target>_internals, an interface library
# for tests that may see internals.

set(TK_LAYER_INCLUDE_ROOT ${CMAKE_BINARY_DIR}/include)
set(TK_LAYER_HEADER_GLOBS *.h *.hpp *.inl)

# Known libraries and the headers they install, found once per configure.
function(_tk_layer_library_headers library out_headers out_label)
  set(headers)
  if(library STREQUAL "sdl")
    set(label "SDL")
    find_path(TK_LAYER_SDL_DIR SDL.h PATH_SUFFIXES SDL2)
    if(TK_LAYER_SDL_DIR)
      file(GLOB names RELATIVE ${TK_LAYER_SDL_DIR} ${TK_LAYER_SDL_DIR}/*.h)
      foreach(name IN LISTS names)
        list(APPEND headers ${name} SDL2/${name})
      endforeach()
    endif()
  elseif(library STREQUAL "box2d")
    set(label "Box2D")
    find_path(TK_LAYER_BOX2D_DIR box2d/box2d.h)
    if(TK_LAYER_BOX2D_DIR)
      file(GLOB headers RELATIVE ${TK_LAYER_BOX2D_DIR} ${TK_LAYER_BOX2D_DIR}/box2d/*.h)
    endif()
  elseif(library STREQUAL "curl")
    set(label "libcurl")
    find_path(TK_LAYER_CURL_DIR curl/curl.h)
    if(TK_LAYER_CURL_DIR)
      file(GLOB headers RELATIVE ${TK_LAYER_CURL_DIR} ${TK_LAYER_CURL_DIR}/curl/*.h)
    endif()
    list(APPEND headers curl/curl.h)
  elseif(library STREQUAL "ffmpeg")
    set(label "FFmpeg")
    find_path(TK_LAYER_FFMPEG_DIR libavcodec/avcodec.h)
    if(TK_LAYER_FFMPEG_DIR)
      foreach(part IN ITEMS avcodec avdevice avfilter avformat avutil postproc swresample swscale)
        file(GLOB_RECURSE names RELATIVE ${TK_LAYER_FFMPEG_DIR}
          ${TK_LAYER_FFMPEG_DIR}/lib${part}/*.h)
        list(APPEND headers ${names})
      endforeach()
    endif()
  elseif(library STREQUAL "jni")
    # The JDK is no build dependency: poison the names the NDK installs.
    set(label "JNI")
    set(headers jni.h jni_md.h)
  else()
    message(FATAL_ERROR "tk_layer: unknown library '${library}' in FORBID")
  endif()
  list(REMOVE_DUPLICATES headers)
  set(${out_headers} ${headers} PARENT_SCOPE)
  set(${out_label} ${label} PARENT_SCOPE)
endfunction()

# Symlinks <root>/<dir> -> <source>/<dir>, or per header when some headers are internal.
function(_tk_layer_link_dirs root dirs internal)
  foreach(dir IN LISTS dirs)
    set(source ${CMAKE_SOURCE_DIR}/${dir})
    if(NOT IS_DIRECTORY ${source})
      message(FATAL_ERROR "tk_layer: ${dir} is not a folder of the source tree")
    endif()
    set(hidden)
    foreach(entry IN LISTS internal)
      string(FIND "${entry}/" "${dir}/" at)
      if(at EQUAL 0)
        if(NOT EXISTS ${CMAKE_SOURCE_DIR}/${entry})
          message(FATAL_ERROR "tk_layer: internal ${entry} does not exist")
        endif()
        list(APPEND hidden ${entry})
      endif()
    endforeach()
    get_filename_component(parent ${root}/${dir} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    if(NOT hidden)
      file(CREATE_LINK ${source} ${root}/${dir} SYMBOLIC)
      continue()
    endif()
    set(globs)
    foreach(pattern IN LISTS TK_LAYER_HEADER_GLOBS)
      list(APPEND globs ${source}/${pattern})
    endforeach()
    # CONFIGURE_DEPENDS: a header added later re-runs the configure step and gets its link.
    file(GLOB_RECURSE headers CONFIGURE_DEPENDS RELATIVE ${CMAKE_SOURCE_DIR} ${globs})
    foreach(header IN LISTS headers)
      set(keep TRUE)
      foreach(entry IN LISTS hidden)
        string(FIND "${header}/" "${entry}/" at)
        if(at EQUAL 0)
          set(keep FALSE)
        endif()
      endforeach()
      if(keep)
        get_filename_component(folder ${root}/${header} DIRECTORY)
        file(MAKE_DIRECTORY ${folder})
        file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${header} ${root}/${header} SYMBOLIC)
      endif()
    endforeach()
  endforeach()
endfunction()

function(tk_layer target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "FORBID_HINT"
    "PUBLIC_DIRS;INTERNAL;PRIVATE_DIRS;DEPENDS;FORBID")
  if(arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "tk_layer(${target}): unknown arguments ${arg_UNPARSED_ARGUMENTS}")
  endif()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    set(public INTERFACE)
  elseif(type STREQUAL "EXECUTABLE")
    set(public PRIVATE)
  else()
    set(public PUBLIC)
  endif()

  if(arg_PUBLIC_DIRS)
    set(root ${TK_LAYER_INCLUDE_ROOT}/${target})
    file(REMOVE_RECURSE ${root})
    file(MAKE_DIRECTORY ${root})
    _tk_layer_link_dirs(${root} "${arg_PUBLIC_DIRS}" "${arg_INTERNAL}")
    target_include_directories(${target} ${public} $<BUILD_INTERFACE:${root}>)
  endif()

  if(arg_PRIVATE_DIRS)
    set(root ${TK_LAYER_INCLUDE_ROOT}/${target}.private)
    file(REMOVE_RECURSE ${root})
    file(MAKE_DIRECTORY ${root})
    _tk_layer_link_dirs(${root} "${arg_PRIVATE_DIRS}" "")
    # Ahead of the public folder, so the target's own sources reach every header by one path.
    target_include_directories(${target} BEFORE PRIVATE ${root})
    if(NOT type STREQUAL "EXECUTABLE")
      add_library(${target}_internals INTERFACE)
      target_include_directories(${target}_internals INTERFACE ${root})
      target_link_libraries(${target}_internals INTERFACE ${target})
    endif()
  endif()

  if(arg_DEPENDS)
    target_link_libraries(${target} ${public} ${arg_DEPENDS})
  endif()

  if(arg_FORBID)
    if(NOT arg_FORBID_HINT)
      set(arg_FORBID_HINT "go through the engine")
    endif()
    set(root ${TK_LAYER_INCLUDE_ROOT}/${target}.forbidden)
    file(REMOVE_RECURSE ${root})
    foreach(library IN LISTS arg_FORBID)
      _tk_layer_library_headers(${library} headers label)
      foreach(header IN LISTS headers)
        file(WRITE ${root}/${header}
          "#error \"${target} must not include ${label} (${header}): ${arg_FORBID_HINT}\"\n")
      endforeach()
    endforeach()
    # First on the path, ahead of every -I and of the system folders; never passed on.
    if(type STREQUAL "INTERFACE_LIBRARY")
      message(FATAL_ERROR "tk_layer(${target}): FORBID needs a target that compiles sources")
    endif()
    target_include_directories(${target} BEFORE PRIVATE ${root})
  endif()
endfunction()

# Run-time modules: shared objects that the game binary opens when it first needs them
# (platform/module_loader), put beside it. A module links its own library tree and nothing of
# the engine's libraries; it compiles against the headers of the layers it SEES.
#
#   tk_run_time_module(<target> SOURCES <file>... SEES <layer>... LINKS <library>...)
function(tk_run_time_module target)
  cmake_parse_arguments(PARSE_ARGV 1 M "" "" "SOURCES;SEES;LINKS")
  add_library(${target} MODULE ${M_SOURCES})
  set_target_properties(${target} PROPERTIES PREFIX "lib"
    LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
  foreach(layer IN LISTS M_SEES)
    target_include_directories(${target} PRIVATE
      $<TARGET_PROPERTY:${layer},INTERFACE_INCLUDE_DIRECTORIES>)
  endforeach()
  target_link_libraries(${target} PRIVATE ${M_LINKS} tk_warnings)
endfunction()
