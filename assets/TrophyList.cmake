# Writes the trophy list: the template with its marker line replaced by one "tr_complete_"
# trophy per normal pack folder, in the order given (sorted by the caller).
#   cmake -DTEMPLATE=<trophies.xml.in> -DOUTPUT=<trophies.xml> -DPACKS=<pack01,pack02,...> -P TrophyList.cmake
cmake_minimum_required(VERSION 3.25)
file(READ ${TEMPLATE} text)
string(REPLACE "," ";" packs "${PACKS}")
set(image "image_open=\"data/share/image/gui trophy_open.png\" image_close=\"data/share/image/gui trophy_closed.png\"")
set(made "")
foreach(pack ${packs})
  # A pack is done when every level has a star: its progress reaches 1.
  string(APPEND made
    "\t<trophy name=\"tr_complete_${pack}\" gc_id=\"tr_complete_${pack}\" desc=\"tr_complete_pack_desc\" ${image} bonus=\"100\">\n"
    "\t\t<condition value_type=\"float\" value=\"1\" operator=\"&gt;=\" />\n"
    "\t</trophy>\n")
endforeach()
string(REPLACE "@PACK_TROPHIES@" "${made}" text "${text}")
file(WRITE ${OUTPUT} "${text}")
