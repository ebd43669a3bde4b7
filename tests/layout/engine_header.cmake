# Fails when the rain engine's header includes the whole rain data file's
# header: the engine needs one small struct of it (storage/rain_hour_on_disk.h).
file(READ ${SRC}/rain/rain_engine.h text)
if(text MATCHES "#[ \t]*include[ \t]*\"storage/rain_data_file.h\"")
  message(FATAL_ERROR "src/rain/rain_engine.h includes storage/rain_data_file.h")
endif()
message(STATUS "The rain engine's header stays small.")
