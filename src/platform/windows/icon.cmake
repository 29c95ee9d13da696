# The program's icon, as resource script text: a brass V over the sea, in three sizes.
set(ICON_PICTURE
    "..nnnnnnnnnnnn.."
    ".nnnnnnnnnnnnnn."
    "nnLLLLnnnnLLLBnn"
    "nnnLBBnnnnLBDnnn"
    "nnnLBBnnnnLBDnnn"
    "nnnnLBBnnLBDnnnn"
    "nnnnLBBnnLBDnnnn"
    "nnnnLBBnnLBDnnnn"
    "nnnnnLBBLBDnnnnn"
    "nnnnnLBBBBDnnnnn"
    "nffnnnLBBDnnffnn"
    "fttfffLBBDffttff"
    "tttttttBDttttttt"
    "ttsstttttttsstts"
    ".ssssttsstsssss."
    "..ssssssssssss..")
set(ICON_COLOR_. 0x00000000L)
set(ICON_COLOR_n 0xFF141C30L)
set(ICON_COLOR_L 0xFFFFE6A0L)
set(ICON_COLOR_B 0xFFE0A838L)
set(ICON_COLOR_D 0xFF98641CL)
set(ICON_COLOR_f 0xFFA8E4DCL)
set(ICON_COLOR_t 0xFF2C8C90L)
set(ICON_COLOR_s 0xFF185C68L)

function(icon_resources variable group_id)
    set(images "")
    set(directory "0, 1, 3")
    foreach(scale 1 2 3)
        math(EXPR size "16 * ${scale}")
        math(EXPR mask_words "(${size} + 31) / 32 * ${size}")
        math(EXPR bytes "40 + 4 * (${size} * ${size} + ${mask_words})")
        math(EXPR both_sides "${size} * 257")
        math(EXPR with_mask "${size} * 2")

        set(pixels "") # bottom row first
        foreach(row IN LISTS ICON_PICTURE)
            string(REGEX MATCHALL "." letters "${row}")
            set(line "")
            foreach(letter IN LISTS letters)
                string(REPEAT "${ICON_COLOR_${letter}}, " ${scale} run)
                string(APPEND line "${run}")
            endforeach()
            string(REPEAT "${line}\n" ${scale} lines)
            string(PREPEND pixels "${lines}")
        endforeach()
        math(EXPR mask_words "${mask_words} - 1")
        string(REPEAT "0L, " ${mask_words} mask)

        # Resource type 3 is an icon's image: a bitmap header, the pixels and an empty mask.
        string(APPEND images "${scale} 3 {\n40L, ${size}L, ${with_mask}L, 1, 32, "
                             "0L, 0L, 0L, 0L, 0L, 0L,\n${pixels}${mask}0L\n}\n")
        string(APPEND directory ",\n${both_sides}, 0, 1, 32, ${bytes}L, ${scale}")
    endforeach()
    # Type 14 is the directory of an icon's images.
    set(${variable} "${images}${group_id} 14 {\n${directory}\n}" PARENT_SCOPE)
endfunction()
