package com.corvel.quillrush.test;

/** An activity that has none of the host's methods. */
public class BareActivity {}
