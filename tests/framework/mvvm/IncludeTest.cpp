#include "framework/mvvm/GroupLayout.h"
#include "framework/mvvm/ViewLogic.h"
