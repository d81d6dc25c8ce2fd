package android.content;

/** Stands in for the platform's Context, so that the host's signatures resolve off a phone. */
public class Context {}
