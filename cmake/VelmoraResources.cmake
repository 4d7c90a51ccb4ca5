# Resources are built into the programs: velmora_embed_resource(target NAME file) compiles the
# file's bytes into the target as the function Resources::NAME(), a std::string_view.
set(VELMORA_EMBED_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/EmbedResource.cmake)

function(velmora_embed_resource target name file)
    set(out ${CMAKE_CURRENT_BINARY_DIR}/Resource.${name}.cpp)
    add_custom_command(OUTPUT ${out}
        COMMAND ${CMAKE_COMMAND} -DNAME=${name} -DINPUT=${file} -DOUTPUT=${out}
                -P ${VELMORA_EMBED_SCRIPT}
        DEPENDS ${file} ${VELMORA_EMBED_SCRIPT}
        COMMENT "Embedding resource ${name}"
        VERBATIM)
    target_sources(${target} PRIVATE ${out})
endfunction()
