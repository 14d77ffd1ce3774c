#pragma once
// Stores one read statement as imported statement lines (CONCBANCLCTO, origin 3) through the statement-line
// register, so that its rules hold: in one transaction, the balance check first, then the lines that are
// not stored yet (same account, date, document, identifier, nature, amount and description; each stored
// line answers for one line of the file), numbered after the account's last sequence of their day, written
// in chunks. Nothing is stored when anything fails; a sequence taken by another session meanwhile makes the
// file start again.

#include "framework/base/Data.h"
#include "reconciliation/statement_engine/ExtratoBancario.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

namespace fw {
class Sessao;
class TnControleMensagem;
} // namespace fw

namespace vorn {

struct DestinoExtrato {
    int empresa = 0;
    int estab = 0;
    std::int64_t contaCtb = 0;
    std::int64_t contaBancaria = 0;
    bool validarSaldo = false;
    // Both or neither: only the lines of these days are taken.
    fw::Data janelaInicio;
    fw::Data janelaFim;
    // The file, for the messages.
    std::string arquivo;
};

struct ResultadoImportacaoExtrato {
    std::size_t lidas = 0;
    std::size_t importadas = 0;
    std::size_t existentes = 0;
    fw::Data inicio;
    fw::Data fim;
    // Categories of the stored lines that the category table lacks, with their lines: kept by their number.
    std::map<int, std::size_t> categoriasDesconhecidas;
    // The file's detail lines its layout leaves out, by their nature.
    std::map<std::string, std::size_t> passadas;
};

class TVornImportExtratoConciliacao {
public:
    TVornImportExtratoConciliacao(fw::Sessao& sessao, fw::TnControleMensagem& mensagens)
        : sessao_(sessao), mensagens_(mensagens) {}

    ResultadoImportacaoExtrato Importar(ExtratoBancario extrato, const DestinoExtrato& destino);
    void SetLinhasPorLote(std::size_t linhas) { linhasPorLote_ = linhas; }

private:
    ResultadoImportacaoExtrato Gravar(const ExtratoBancario& extrato, const DestinoExtrato& destino,
                                      fw::Data inicio, fw::Data fim);
    void Mensagens(const DestinoExtrato& destino, const ResultadoImportacaoExtrato& r);

    fw::Sessao& sessao_;
    fw::TnControleMensagem& mensagens_;
    std::size_t linhasPorLote_ = 2000;
};

} // namespace vorn
