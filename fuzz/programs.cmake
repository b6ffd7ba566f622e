# Fuzz targets of the programs and the command interpreter.
zelmora_fuzz(drive_table_fuzz runtime_command)
zelmora_fuzz(commands_fuzz runtime_command)
zelmora_fuzz(diet_record_fuzz dietscan_lib dietreport_lib)
zelmora_fuzz(dietscan_fuzz dietscan_lib dietreport_lib)
zelmora_fuzz(dietreport_fuzz dietreport_lib)
zelmora_fuzz(diet_csv_fuzz dietrecord_lib)
