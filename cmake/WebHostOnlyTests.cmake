# Read by ctest in the web build: the tests that need what a WebAssembly program under node
# does not have, labelled "host-only" so that `ctest -LE host-only` leaves them out. Every
# other test runs there as it does natively.

# A second store must find the lock file taken; emscripten's file locks always succeed.
set_tests_properties(SqliteStoreTest.EverySetIsOnDiskAtOnceAndSurvivesReopening PROPERTIES LABELS host-only)
# SQLite's write-ahead journal beside the file needs shared memory and file locks.
set_tests_properties(SqliteStoreTest.JournalFilesTravelWithTheDamagedFile PROPERTIES LABELS host-only)
# The store folds its journal on a worker thread; the web build has no threads.
set_tests_properties(SqliteStoreTest.WritesFoldIntoTheFileOffTheWritingThread PROPERTIES LABELS host-only)
# They run the validate-levels, difficulty-report and campaign-report programs, which the web build does not
# build, or the game's program, as child processes (popen).
set_tests_properties(ValidateLevelsTest.ShippedLevelsPassWithASummary
  ValidateLevelsTest.EachFaultIsOneLineNamingFileWaveAndCell ValidateLevelsTest.WarningsArePrintedApartAndDoNotFail
  DifficultyReport.TheFirstLevelsPlayToTheEndAndTheFirstIsWon DifficultyReport.BadOptionsAreNamedWithTheUsage
  CampaignReport.PlayersFinishTheFirstLevelsAndTheTableSaysHow CampaignReport.CoinsGoToPowerFirstThenToTheMaxLine
  CampaignReport.BadOptionsAreNamedWithTheUsage
  Launch.ARecordingKeepsTheSeedItWasPlayedWith Replay.HostileReplaysAreRefusedAndWriteNothing
  PROPERTIES LABELS host-only)
# Catches the program's output by redirecting file descriptors, which node's streams ignore;
# the web build's own replay check plays a native recording in WebAssembly instead.
set_tests_properties(Replay.AFullLevelPlayedByThePilotReplaysIdentically KeptRun.AWinKeepsItsRunAndOnlyABetterOneReplacesIt
  KeptRun.ARunKeptWhereTheGameOffersToWatchItReplays KeptRun.AKeptRunIsShownFromItsLevelsStart
  Log.DebugLinesGoToASinkAndToStderrOnlyWhenAskedFor PROPERTIES LABELS host-only)
# They hold the clip renderer's worker thread at a gate, or expect its work on another thread;
# built without threads, the renderer renders everything at once on the one thread there is.
set_tests_properties(ClipPrerendererTest.MusicAskedForWhileRenderingStartsWhenReadyAndNoFrameRendersIt
  ClipPrerendererTest.AStoppedSourceStaysSilentWhenItsClipArrives
  ClipPrerendererTest.ClipsRenderedAheadArriveInTheDevicesFormatConvertedOnTheWorker
  ClipPrerendererQuit.ARenderThatCannotFinishDoesNotKeepTheGameFromQuitting
  ClipPrerendererTest.LargeClipsNothingPlaysAreLetGoAndReadAgainOnTheWorkerWhenAskedFor PROPERTIES LABELS host-only)
# Named pipes, which the web build's file system does not make.
set_tests_properties(ClipCacheTest.AnythingButAWholeEntryIsRenderedOverAndNothingOutsideIsTouched
  PROPERTIES LABELS host-only)
# Forked children, SIGKILL, another user's read-only folders and a file size limit.
set_tests_properties(
  SaveFolderTest.ReadOnlyFolderLoadsTheSavesAndPlaysInMemory
  SaveFolderTest.ReadOnlySettingsFileInAWritableFolderIsNeitherReplacedNorChanged
  SaveFolderTest.ReadOnlyFolderStillShowsWritesLeftInTheJournalByAKilledGame
  SaveFolderTest.DiskFillingUpMidGameKeepsEveryWriteThatReturned
  SaveFolderTest.FullDiskAtStartLoadsTheSavesAndPlaysInMemory
  SaveFolderTest.SecondCopyOfTheStoreSaysSoAndLeavesTheFirstOnesSaveAlone
  SaveFolderTest.AStoreClosedByItsCopyFreesTheSaveForTheNext
  SaveFolderTest.JournalFileTroublesKeepTheSaveAndItsValues
  SaveFolderTest.AJournalIndexLeftByAWriteProtectedSaveDoesNotStopLaterSaves
  SaveFolderTest.AWriteProtectedJournalIsMendedAndTheLogSaysSo
  HostileFiles.EveryKindOfSoundCacheEntryIsRenderedAgainWithoutAbortHangOrOutsideWrite
  HostileFiles.EveryDataReaderRefusesAPipeOrAFolderInAFilesPlaceAtOnce
  SaveKillTest.EveryReportedCoinChangeSurvivesSigkill
  SaveKillTest.KillsDuringTheFirstStartNeverLeaveAStoreThatCannotSave
  PROPERTIES LABELS host-only)
# The web build has no threads, so no art is prefetched while the window opens (nor held packed).
set_tests_properties(ArtPrefetchTest.AWindowOfAnotherScaleRasterisesAsBefore
  ArtPrefetchTest.ArtNotTakenIsHeldPackedAndUnpacksToTheSamePixels PROPERTIES LABELS host-only)
# Counts operator new against the native standard library's in-place buffers (std::function,
# std::any, short strings); the web build's libc++ sizes them otherwise and is not measured.
set_tests_properties(SteadyPlay.ShippedLevelsUnderTheAutopilotAllocateNothingAfterTheirStart
  SteadyPlay.AWholeShippedLevelUnderTheAutopilotAllocatesNothingAfterItsStart
  SteadyPlay.WholeShippedLevelsUnderTheAutopilotAllocateNothingAfterTheirStart PROPERTIES LABELS host-only)
# Glyphs are made on a worker thread; the web build has none and makes every label at once.
set_tests_properties(
  GlyphWarmer.ALabelInNewGlyphsWaitsForTheWorkerAndThenIsTheSameAsOneMadeAtOnce
  WarmedCache.TheNextLabelInAWarmedFaceIsMadeTheFrameItIsAskedFor
  WarmedCache.AFaceLetGoAndAskedForAgainIsWarmedAgain
  GlyphWarmer.ALabelWaitingForItsGlyphsIsNotDrawnAndThenIsDrawnWithItsOutline
  PROPERTIES LABELS host-only)
