#pragma once
// The history of reclassified company accounts: the caller records each account about to get a new
// classification (with its classification and description before the change) and, once the accounts are
// written, Executar stores one PLANOESPECPLANOANTERIOR row per record, with the account's balance nature and
// value at the end of the previous month.
//
//   TVornGerarPlanoEspecPlanoAnterior historico;
//   historico.LstDadosConta()["12;1;345"] = {12, 1, 345, "1.1.01", "Caixa", 1};
//   ... the accounts are changed ...
//   historico.Executar();
//
// Executar runs inside the caller's open transaction (as a savepoint), so the history goes or stays with
// the accounts; without one it commits its own.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace fw {

class Sessao;

struct TRecContaCtb {
    int CodigoEmpresa = 0;
    int CodigoEstab = 0;
    std::int64_t ContaCtb = 0;
    std::string ClassifConta;
    std::string DescrContaAnterior;
    // The account's stored nature (1 debit, -1 credit), kept when the balance gives none.
    int NaturSaldo = 0;
};

// The records in the order they are written: those of one company and establishment side by side, by the
// text "company-establishment" (so company 10 comes before company 2).
std::vector<TRecContaCtb> OrdenarPorEmpresaEstab(const std::map<std::string, TRecContaCtb>& lista);

class TVornGerarPlanoEspecPlanoAnterior {
public:
    // On the thread's current session.
    TVornGerarPlanoEspecPlanoAnterior();
    explicit TVornGerarPlanoEspecPlanoAnterior(Sessao& sessao);

    // The records to write, under keys of the caller's choice.
    std::map<std::string, TRecContaCtb>& LstDadosConta() { return lstDadosConta_; }

    // Writes the history of the records that have a previous classification and description, then empties
    // the list (also on failure). Raises ENError "Ocorreu um erro ao realizar a gravação do histórico de
    // alteração: " + the cause; then nothing of the run is stored.
    void Executar();

private:
    void Gravar(Sessao& sessao);

    Sessao* sessao_ = nullptr;
    std::map<std::string, TRecContaCtb> lstDadosConta_;
};

} // namespace fw
