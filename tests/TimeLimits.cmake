# The time limits of the tests whose work takes a minute or more on a loaded machine: the real
# converter, another process writing beside them, print runs through the stand-in printer. CTest
# reads this file after the names of the discovered tests (tests/CMakeLists.txt); every other test
# keeps the limit given there. Each limit is three times or more the test's time while the whole
# suite runs beside as many busy processes as cores: a limit is there to end a hang, not to measure
# speed. A name that is no longer a test of its program stops CTest, so that a renamed test does
# not fall back to the short limit unnoticed.

function(time_limit seconds program)
  if(NOT DEFINED ${program}_TESTS)
    return()   # not built: CTest reports the program itself
  endif()
  foreach(test IN LISTS ARGN)
    list(FIND ${program}_TESTS "${test}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "tests/TimeLimits.cmake: ${program} has no test ${test}")
    endif()
  endforeach()
  set_tests_properties(${ARGN} PROPERTIES TIMEOUT ${seconds} LABELS heavy)
endfunction()

# A batch of more documents than the converter's command line takes, through the real converter.
time_limit(300 platform_office_test Office.ConvertsALargeBatchInOneStart)
# Forty archives and checks of the database while another process reloads a table in it.
time_limit(400 maintenance_frmbackup_test
           FrmBackupTest.ArchivesAndRestoreWhileAnotherWorkstationWrites)
# An update killed in another process at moments through its work; two real conversions of a
# whole draft.
time_limit(300 maintenance_aggiornamentoucciso_test
           AggiornamentoUcciso.IlRegistroRestaVecchioONuovoELaPartenzaSuccessivaLoDice)
time_limit(300 printing_sezioni_test SezioniStampaTest.WholeDraftPagesRunOnAcrossSections)
# Seven final print runs; a real conversion of a whole draft; copies and snapshots while another
# process writes.
time_limit(240 printing_stbozza_test StBozzaTest.FinalPrintOriginalCopyAndMark)
time_limit(240 printing_viewstam_test ViewStamTest.DraftSectionsPagesAndPrinterUnderDebug)
time_limit(240 core_connessione_test
           ConnessioneTest.SafetyCopyConsistentWhileAnotherWorkstationWrites)
time_limit(240 platform_databasefile_test
           DatabaseFileSnapshot.ConsistentWhileAnotherProcessReloadsATable)
# Eighty checks of a database of ten megabytes while another process writes and vacuums it.
time_limit(240 core_schemabasedati_test VerificaBaseDati.ACopyInWriteAheadModeBeingWrittenIsNotDamaged)
# A real conversion of a sheet of several pages; print runs of an original and its copy; copies
# while another workstation writes.
time_limit(180 printing_sezioni_test
           SezioniStampaTest.SeveralPageAssociationSheetNumberedAsItsPdf
           SezioniStampaTest.FinalPrintOriginalAndCopy)
time_limit(180 printing_viewstam_test ViewStamTest.PrintToFileSavesEverySectionButTheAssociation)
time_limit(180 main_main_test CopiaTest.CopiesConsistentWhileAnotherWorkstationWrites)
# Every command of a window run twice, on a free file and on a held one: the main window's menu
# opens a window per entry; the course card has two dozen commands; the assistance window starts
# the web engine.
time_limit(300 app_comandi_test "Finestre/ComandiTest.EveryCommandTrapsTheHeldFile/Main  # GetParam() = Main")
time_limit(180 app_comandi_test
           "Finestre/ComandiTest.EveryCommandTrapsTheHeldFile/Corsi  # GetParam() = Corsi"
           "Finestre/ComandiTest.EveryCommandTrapsTheHeldFile/CorsiModificata  # GetParam() = CorsiModificata"
           "Finestre/ComandiTest.EveryCommandTrapsTheHeldFile/Browser  # GetParam() = Browser")
