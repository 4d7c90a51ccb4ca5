#include "GUI.MainView.h"
