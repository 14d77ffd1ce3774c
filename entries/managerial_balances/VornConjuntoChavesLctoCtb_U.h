#pragma once
// A set of entry keys held in a temporary table of the connection, for work over many entries at once:
// statements join the set instead of running once per entry. It lives inside the caller's transaction: the
// table is made when missing and emptied when the set is made, and emptied again, as far as it still can
// be, when the set ends. Two sets alive at once on one connection need two table names.

#include "framework/db/RotinasSQL.h"

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace fw {
class Conexao;
}

namespace vorn {

// An entry's company and key.
struct TChaveLctoCtb {
    int empresa = 0;
    std::int64_t chave = 0;
    friend bool operator==(const TChaveLctoCtb&, const TChaveLctoCtb&) = default;
    friend auto operator<=>(const TChaveLctoCtb&, const TChaveLctoCtb&) = default;
};

class TConjuntoChavesLctoCtb {
public:
    static constexpr std::string_view kTabelaPadrao = "VORN_TMP_CHAVELCTOCTB";

    // `tabela` is a name from code (letters, digits and '_').
    explicit TConjuntoChavesLctoCtb(fw::Conexao& con, std::string_view tabela = kTabelaPadrao);
    ~TConjuntoChavesLctoCtb();
    TConjuntoChavesLctoCtb(const TConjuntoChavesLctoCtb&) = delete;
    TConjuntoChavesLctoCtb& operator=(const TConjuntoChavesLctoCtb&) = delete;

    // Adds the keys a query answers in its columns CODIGOEMPRESA and CHAVELCTOCTB, each key once; answers
    // how many were new. The query's values are bound.
    std::int64_t AcrescentarConsulta(std::string_view consulta, const fw::Valores& valores = {});
    // Adds keys given in a list (a block of keys per insert); answers how many were new.
    std::int64_t Acrescentar(const std::vector<TChaveLctoCtb>& chaves);
    // Takes out the keys that meet a condition on the set's row, named K; answers how many.
    std::int64_t Retirar(std::string_view condicao, const fw::Valores& valores = {});
    std::int64_t Quantidade() const;
    // The companies of the keys, in order.
    std::vector<int> Empresas() const;
    std::vector<TChaveLctoCtb> Chaves() const;

    // The condition that a row of `alias` names an entry of the set through its company and key columns.
    std::string Contem(std::string_view alias, std::string_view colunaEmpresa = "CODIGOEMPRESA",
                       std::string_view colunaChave = "CHAVELCTOCTB") const;

    const std::string& Tabela() const { return tabela_; }
    fw::Conexao& GetConexao() const { return con_; }

private:
    void Esvaziar();

    fw::Conexao& con_;
    std::string tabela_;
};

} // namespace vorn
