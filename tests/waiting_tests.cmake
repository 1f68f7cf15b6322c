# The test cases that spend most of their time asleep: another handle holds a record, a
# table or a file for a lock's patience (or lets go during it), or a table the window waits
# for stays missing for its wait. They run in "waits" slots beside the computing cases
# (cmake/VelmLibrary.cmake, velm_test; "./velm test" sets how many run at once).
#
# One list for each test program, VELM_WAITING_TESTS_<program>, of GoogleTest filter
# patterns ("Suite.Case", "Suite.*", parameterized cases as "Prefix/Suite.Case/Param").
# A pattern that names no case fails the program's waiting_tests check. A new case that
# waits out a patience belongs here; one that computes does not.

set(VELM_WAITING_TESTS_data
  "ClubsTable.DeleteUniqueLeavesARecordLockedElsewhereAlone"
  "TakenRowTest.IsLockedOnlyAsItWasReadAndEachDifferenceIsToldApart"
  "ReferenceTakenAtItsRecord.AKeyThatMovedDuringTheLockWaitIsHeldAtTheRowThatCarriesItNow")

set(VELM_WAITING_TESTS_dbserver
  "HeaderLockWaitTest.AnAppendThatNeverGetsTheLockNamesTheTableOnceAndTheWayOn")

set(VELM_WAITING_TESTS_events
  "Activation.AHeldActiveRecordIsWaitedForThenWrittenOrReportedAndLeftAsItWas"
  "BackupRestore.ABackupWhileAnotherStationHoldsALockInTheResultsIsRefused"
  "BackupRestore.AWaitForAnotherStationsLockIsShownAndEndsBeforeItsOneBox"
  "Deletion.EveryRefusalLeavesTheFilesByteIdentical"
  "ExamAddedDuringDeletion.NoExamOfTheDeletedEventStays"
  "Stammtab.AnEventHeldElsewhereAsItsDialogOpensIsWaitedForThenChangedOrShownOnly")

set(VELM_WAITING_TESTS_exams
  "Cases/ExamDeletionCases.DeleteTheExamWithOnlyItsResultsOrNothing/ExamLockedElsewhere"
  "Cases/ExamDeletionCases.DeleteTheExamWithOnlyItsResultsOrNothing/ResultLockedElsewhere"
  "ExamMasterData.ANewExamAnotherStationOpensAtOnceIsStoredOnceAndEndsTheDialog"
  "ExamMasterData.ASaveWaitingForAnotherStationsLockInTheExamsShowsSoAndEndsBeforeItsBox"
  "ExamMasterData.AnExamHeldElsewhereAsItsDialogOpensIsWaitedFor"
  "ExamMasterData.AnExamLockedByAnotherStationCanOnlyBeLeftAndCancellingReleasesTheLock"
  "JudgeSlots.AJudgeWhoseNumberChangedOrWhoIsEditedElsewhereIsNamedAndNoExamStored"
  "JudgeSlots.JudgesHeldElsewhereOneAfterTheOtherAreWaitedForWithOnePatience"
  "ResultWindow.ASaveWithoutAChoiceOrUnderAnotherStationsLockWritesNothing"
  "ResultWindow.RemovingAParticipantAsksTwiceAndRespectsAnotherStationsLock"
  "ResultWindowInput.NothingTypedAsksNothingAndARefusedSaveKeepsTheEntries"
  "ResultWindowWrites.ASaveWaitsForAWholeFileLockAndStoresOnceItGoes")

set(VELM_WAITING_TESTS_exchange
  "Cases/ResultExportSweep.TheFileHoldsEachRiderWhoRodeAsTheTablesSayOrIsNotWritten/outwitharesultheldbyanotherstation"
  "EntryImportTest.ARowAnotherStationsLockKeepsOutIsNamedAndNothingPointsAtIt"
  "EntryImportTest.AStartPlaceAnotherStationHoldsIsWaitedForThenWrittenOrCounted"
  "EntryImportTest.ACompetitionRenumberedElsewhereGetsNothingUnderItsOldNumber"
  "EntryImportTest.ARiderRenumberedElsewhereGetsNothingUnderHisOldNumber"
  "EntryImportTest.ARowChangedWhileTheImportWaitsForItsLockIsNamedOrKeptAsChanged")

set(VELM_WAITING_TESTS_gui
  "DataDialogTest.WriteIsRefusedWhileAnotherHandleHoldsTheRecordLock"
  "TableRowSourceTest.WriteIsRefusedWhileAnotherHandleHoldsTheLock"
  "UserChoice.TypedLettersReportTheEntryTheyFoundOnceTheTypingEnds")

set(VELM_WAITING_TESTS_persons
  "Clubs.AClubLockedElsewhereCanOnlyBeViewed"
  "Clubs.AClubOpenAtTwoStationsIsStoredWholeFromTheStationHoldingIt"
  "Clubs.AnEditedClubsNewKeyIsStoredOnlyUnderTheTableLock"
  "Clubs.AKeyTakenWhileTheSaveWaitsIsRefusedOnceTheTableIsLetGo"
  "HeldRowWait.ARowHeldForItsWriteStaysTheFormsWhileTheTableLockIsWaitedFor"
  "JudgeArchive.DeletingAsksAndRespectsAnotherStationsLock"
  "JudgeDialog.AJudgeHeldElsewhereForAMomentIsWaitedForAndTakenForTheChange"
  "JudgeDialog.AJudgeHeldElsewhereIsShownForReadingOnly"
  "JudgeDialog.AJudgeOpenAtTwoStationsIsStoredWholeFromTheStationHoldingHim"
  "JudgeDialog.AnEditedJudgesNewNumberIsCheckedUnderTheTableLockAtEveryTry"
  "JudgeDialog.ANewJudgeRefusedTheTableLockNamesItAndKeepsTheEntries"
  "JudgeDialog.ANumberTakenWhileTheSaveWaitsIsRefusedOnceTheTableIsLetGo"
  "ParticipantArchive.APersonHeldElsewhereIsWaitedForThenDeletedOrKept"
  "ParticipantDialog.AClubAndThenAnArchivePersonHeldElsewhereAreWaitedForWithOnePatience"
  "ParticipantDialog.AClubRenamedElsewhereIsListedAndStoredUnderItsNameNow"
  "ParticipantDialog.AClubWhoseKeyChangedOrWhichIsEditedElsewhereIsNamedAndNothingIsStored"
  "ParticipantDialog.ANumberOrPersonGivenElsewhereDuringAnEditsSaveIsRefusedThere"
  "ParticipantDialog.AParticipantEditedAtTwoStationsKeepsOneStationsValuesWhole"
  "ParticipantDialog.AParticipantHeldElsewhereForAMomentIsWaitedForAndTakenForTheChange"
  "ParticipantDialog.ARecordLockedElsewhereShowsItsMessageAndSavesNothing"
  "ParticipantDialog.NoBoxOfASaveHoldsTheClubAnotherStationsSaveNeeds")

set(VELM_WAITING_TESTS_print
  "ListenbaseTest.AHeldRecordIsWaitedForThenWrittenOrRefusedWithNothingWritten")

set(VELM_WAITING_TESTS_shell
  "BadgeTypeCheck.HeldExamsAreWaitedForOnceThenWrittenOrCounted"
  "Sweep/DeletedObjects.AWriteIntoWhatAnotherStationDeletedIsRefusedNamingIt/ZahlungseingangZahlungseingangbearbeiten_15"
  "Sweep/OlderCopies.AnOlderCopyNeverGoesBackOverANewerValueWithoutAWord/Richter_0"
  "Sweep/OlderCopies.AnOlderCopyNeverGoesBackOverANewerValueWithoutAWord/Teilnehmer_1"
  "Sweep/OlderCopies.AnOlderCopyNeverGoesBackOverANewerValueWithoutAWord/Verein_7"
  "TableSwap.AStationMakingTheMissingTableDuringTheSwapWaitsAndNoMemoTextIsLost")

set(VELM_WAITING_TESTS_tournament
  "FeeCaptureWindow.*"
  "FeeSavesSweep.*"
  "FeeSplitDialogs.AChangedRowIsRewrittenAndARowHeldElsewhereIsNot"
  "FeeSplitDialogs.AFeeBookedUnderAPaymentHeldElsewhereNamesThePaymentAndBooksNothing"
  "FeeSplitDialogs.AParticipantWhoseCompetitionIsDeletedOrEditedElsewhereIsRefusedAtTheSave"
  "FeeSplitDialogs.AParticipantWhoseRiderGotAnotherNumberOrIsEditedElsewhereIsRefusedAtTheSave"
  "FeeSplitDialogs.ARefusedEnterInTheCashShareKeepsTheKeyboardThereForTheNextTry"
  "FeeSplitDialogs.AnAssignmentNamingACompetitionDeletedOrEditedElsewhereIsNotWritten"
  "FeeSplitDialogs.TheRemarkEditKeepsTheLettersOfItsTableAndRefusesOnesItLacks"
  "HeldLocksSweep.*"
  "PayerKeySweep.*"
  "PaymentDialog.AChangeHoldsTheLockAndMovesTheSplitsToAChangedKey"
  "PaymentDialog.APaymentHeldElsewhereTakesNoKeyInItselfOrTheDialogsItOpens"
  "PaymentDialog.APaymentNamingACompetitionDeletedOrEditedElsewhereIsNotStored"
  "PaymentDialog.CancellingANewPaymentEmptiesItsBookedFeesOnlyWhenAllCanBeLocked"
  "PaymentDialog.SavingPassesTaxKindAndBankDataToTheRiders"
  "PaymentDialog.TheCompetitionsOfAPaymentAreRefusedWhileTheirDialogIsOpen")

set(VELM_WAITING_TESTS_tournament_fees
  "CashBook.ARidersBookingHoldsHisRowUntilItIsWritten"
  "FeeBookings.ABookingHeldElsewhereIsNeitherChangedNorDeleted"
  "FeeBookings.TheProgramBooksAFeeCodeUnderTheParticipantsFirstBookingNumber"
  "FreeTexts.AreStoredInAllThreePlacesOrNowhere"
  "GlobalBalancing.AKeyChangedOrHeldElsewhereSinceTheRunBeganIsLeftOutAndNamed"
  "GlobalBalancing.AParticipantLeftOutIsNamedWithTheLettersHisTableHolds"
  "GlobalBalancing.PaymentsHeldElsewhereAreWaitedForOnePatienceInAll"
  "PayerDelete.DeletesNothingWhileARecordIsHeldElsewhere"
  "PayerKeyChange.ARowLockedElsewhereMovesNothing"
  "PayerKeyChange.ARowThatStaysIsHeldAndStaysOnlyUnderAKeyAPaymentCarries"
  "PaymentAnchors.ABookingIsWrittenOnlyUnderTheKeyThePaymentCarriesNow"
  "PaymentAnchors.AChangedSplitRowWaitsOnePatienceForThePayerAndTheRowTogether"
  "SplitRows.ARecordHeldElsewhereLeavesEverythingAsItWas")

set(VELM_WAITING_TESTS_tournament_results
  "ComputationRunTest.AStarterLockedElsewhereFallsBackToRecordLocksAndIsSkipped"
  "Division.ChangesMadeDuringTheLockWaitAreReadUnderTheLock"
  "Division.StoringClearsOnlyTheDividedCompetitionAndWritesDivisionAndPlace"
  "HeldLocksSweep.*"
  "KeptSettingsTest.TheLocksGoOnceTheSettingsAreStoredOrTheHoldIsRefused"
  "RunWrites.AStarterChangedDuringTheLockWaitGetsNothingAndIsNamed"
  "RunWrites.ATeamRowMovedToAnotherCompetitionDuringTheLockWaitIsNotWritten"
  "TeamResults.ARowHeldByAnotherStationIsReportedOnceKeepsItsValuesAndPlacingsAreRecomputed")

set(VELM_WAITING_TESTS_turnier
  "FeeServices.*"
  "TurnierStart.AMenuEntrysLetterActsOnlyInsideItsOpenMenu"
  "TurnierStart.KeepsTheModesInVelmIniAndHandsThemToTheFeeCaptureWindow"
  "TurnierStart.ReadsTheFoldersAndTheActiveEventAndOpensOneFeeCaptureWindow"
  "TurnierEntryFile.NennungenReadsTheChosenFileThroughTheMappingDialogAndShowsTheStartPlaces"
  "FeeCaptureWorkflow.APayerIsCapturedSplitOntoTwoRidersGivenStartPlacesAndFeesAndSettled"
  "ResultsWorkflow.ARunWaitsForItsCompetitionAndNamesTheStartersHeldElsewhere")

# Real keys on an X server of their own while a save waits out another handle's lock.
set(VELM_WAITING_TESTS_gui_x11
  "ClickedDuringASave.*"
  "Commands/KeysTypedAheadTest.TheKeysGoWhereTheUserMeantThem/ButtonLetterWaitsForALockAfter*")

set(VELM_WAITING_TESTS_shell_x11
  "Commands/TypedAheadSweep.TheKeysGoWhereTheUserMeantThem/*HeaderLock*"
  "KeysApart/VelmKeysAtAnyPace.GradesTypedWithEnterWhileTheSaveWaitsForTheHeaderLockLandEachInItsField/*"
  "VelmKeysAtAnyPace.ASavesWaitForTheHeaderLockShowsItself*")
