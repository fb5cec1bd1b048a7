// Everything a program written against the dialog framework includes.
#pragma once

#include "afxmsgbox.h"
#include "cdataexchange.h"
#include "cdialog.h"
#include "cstring.h"
#include "cwinapp.h"
#include "dialogtemplate.h"
#include "fwtypes.h"
#include "resources.h"
#include "typedcharacter.h"
