// The names by which copies of the program recognise each other and by which
// the user sees it.
#pragma once

// The application title: task bar text and the caption of every message box.
inline constexpr const char* kApplicationTitle = "Selvoran";
// The lock that lets only one copy run.
inline constexpr const char* kInstanceMutexName = "SelvoranApplication";
// The main window's class name and caption; a second copy finds the first
// copy's window by both.
inline constexpr const char* kMainWindowClass = "TMainForm";
inline constexpr const char* kMainWindowCaption = "Selvoran";
