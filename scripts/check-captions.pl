#!/usr/bin/env perl
# The captions and hints check of scripts/check-captions.sh: the files to read are its arguments.

use strict;
use warnings;
# All-caps words of six letters or more that are how a user names the thing, not column names; "IdKaf" is
# the id the document-sync product gives an entry, named so on its screens.
my %siglas = map { $_ => 1 } qw(COFINS ESOCIAL SIMPLES EIRELI SUFRAMA IdKaf);
# Misspellings and slips seen before, with the right form.
my %erros = ("Incial" => "Inicial", "Analitico" => "Analítico", "Analitica" => "Analítica",
    "Sintetico" => "Sintético", "Sintetica" => "Sintética", "Centro de Custos" => "Centro de Custo",
    "Lookup" => "Consulta", "Periodo" => "Período", "Credito" => "Crédito", "Debito" => "Débito");
my $falhas = 0;
for my $arquivo (@ARGV) {
    open(my $fh, "<", $arquivo) or die "$arquivo: $!";
    local $/;
    my $texto = <$fh>;
    close $fh;
    my $lit = qr/(?:"(?:[^"\\]|\\.)*"\s*)+/;
    # What declares a caption or hint: a member, a setter, an action, a toolbar button, a menu category.
    my @formas = (qr/\.(caption|hint)\s*=\s*($lit)/, qr/(?:Set)(Caption|Hint|DisplayLabel)\(\s*($lit)/,
        qr/(AddAction)\(\s*"[^"]*",\s*($lit)/, qr/(CriarToolButtonMain)\([^,]*,\s*($lit)/,
        qr/(CriarToolButtonMain)\([^,]*,[^,]*,[^,]*,\s*($lit)/, qr/([cC]ategoria\w*)\s*=\s*($lit)/);
    my @achados;
    for my $forma (@formas) {
        while ($texto =~ /$forma/g) { push @achados, [$1, $2, pos($texto)]; }
    }
    for my $achado (@achados) {
        my ($tipo, $literais, $fim) = @$achado;
        my $linha = 1 + (() = substr($texto, 0, $fim) =~ /\n/g);
        my $valor = join("", $literais =~ /"((?:[^"\\]|\\.)*)"/g);
        # A menu path: each level without its order number.
        $valor = join(" / ", map { s/^\d+\s+//r } split(/\\\\/, $valor)) if $tipo =~ /ategoria/;
        my @motivos;
        for my $palavra ($valor =~ /([\p{L}\p{N}_]+)/g) {
            next if $siglas{$palavra};
            push @motivos, "column name \"$palavra\"" if $palavra =~ /_/ || $palavra =~ /^[A-Z][A-Z0-9]{5,}$/;
            push @motivos, "camel case \"$palavra\"" if $palavra =~ /^\p{Ll}+\p{Lu}/ || $palavra =~ /^\p{Lu}\p{Ll}+\p{Lu}\p{Ll}/;
        }
        push @motivos, "doubled word \"$1\"" if $valor =~ /(?<![\p{L}\p{N}])([\p{L}]{2,})\s+\1(?![\p{L}\p{N}])/i;
        push @motivos, "leading dash" if $valor =~ /(?:^|\/ )\s*-\S/;
        for my $erro (keys %erros) {
            # The menu category "Centro de Custos" is the name its enabling rule finds it by.
            next if $erro eq "Centro de Custos" && $tipo =~ /ategoria/;
            push @motivos, "\"$erro\" (write \"$erros{$erro}\")" if $valor =~ /(?<![\p{L}])\Q$erro\E(?![\p{L}])/;
        }
        next unless @motivos;
        # A line may carry "// caption-ok: <why>" where the text is what it must be.
        my $resto = substr($texto, $fim, 200);
        next if $resto =~ /^[^\n]*caption-ok/;
        print STDERR "$arquivo:$linha: $tipo \"$valor\": " . join("; ", @motivos) . "\n";
        $falhas++;
    }
}
print STDERR "$falhas caption(s) or hint(s) to fix (above)\n" if $falhas;
exit($falhas ? 1 : 0);
