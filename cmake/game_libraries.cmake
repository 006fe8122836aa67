# The game's libraries, shared by the desktop and the web build: one library
# per game subsystem folder (and the bot that plays the game), over wh_engine.
# Components register themselves with static registrars, so every library is
# linked whole.
set(WH_GAME_FOLDERS survival menus character ai items projectiles control overlays ambient bot)
set(WH_LINK_ALL "$<LINK_LIBRARY:WHOLE_ARCHIVE,wh_engine>")
foreach(folder ${WH_GAME_FOLDERS})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS src/${folder}/*.cpp)
  if(srcs)
    add_library(wh_${folder} STATIC ${srcs})
    target_link_libraries(wh_${folder} PUBLIC "$<LINK_LIBRARY:WHOLE_ARCHIVE,wh_engine>")
    list(APPEND WH_LINK_ALL "$<LINK_LIBRARY:WHOLE_ARCHIVE,wh_${folder}>")
  endif()
endforeach()
# Game folders may use each other; link them as one group.
add_library(wh_all INTERFACE)
target_link_libraries(wh_all INTERFACE ${WH_LINK_ALL})
