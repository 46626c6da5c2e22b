/*
 * The views include this twice, directly and through model.h, so the guard prevents redefinition.
 */
#pragma once
struct Tree {};
