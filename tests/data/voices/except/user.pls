<?xml version="1.0" encoding="UTF-8"?>
<!-- A user lexicon for the test voice: the reading of "docteur" in the internal symbols. -->
<lexicon version="1.0" xmlns="http://www.w3.org/2005/01/pronunciation-lexicon"
         xmlns:t="http://tessivane.org/ssml-ext"
         xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance"
         xsi:schemaLocation="http://www.w3.org/2005/01/pronunciation-lexicon
                             http://www.w3.org/TR/2007/CR-pronunciation-lexicon-20071212/pls.xsd"
         alphabet="ipa" xml:lang="fr-FR">
  <lexeme t:opt="i">
    <grapheme>docteur</grapheme>
    <phoneme>dɔktœʁ</phoneme>
  </lexeme>
  <lexeme>
    <grapheme>Dr</grapheme>
    <alias>docteur</alias>
  </lexeme>
</lexicon>
