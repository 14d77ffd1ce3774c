// Client or supplier accounts of a person group shared by different persons; persons with one registration
// (the same CNPJ, or the same CPF root) count once. Consecutive accounts alternate their text colour.

#include "core/audit_sped/nAuditoriaContabilFuncoes_U.h"
#include "framework/db/RowSet.h"

#include <fmt/format.h>

#include <algorithm>

#include "framework/base/InscricaoFederal.h"
#include "framework/base/Texto.h"

namespace vorn {

// Each person group is searched twice by Lado, once per account column. The collector, colour and
// index are members, so they run on across both sides and all groups.
class TnAuditoriaContabilVerificarGrupContaDuplic final : public IChecagemAuditoria {
public:
    std::string Titulo() const override {
        return "Verificar Contas Duplicadas no Grupo de Clientes/Fornecedores";
    }
    std::vector<AchadoAuditoria> Executar(const ContextoAuditoria& c) override {
        if (c.porDigitacao) return {};
        const auto grupos = TnAuditoriaContabilFuncoes::Consultar(
            c, "select CODIGOGRUPESSOA, DESCRGRUPESSOA from GRUPESSOA order by CODIGOGRUPESSOA");
        for (const auto& g : grupos->Linhas()) {
            // Begun once per group, so clients and suppliers share one heading, placed on
            // whichever finding comes first. A group without findings shows no heading.
            coletor_.IniciarGrupo();
            const auto titulo =
                fmt::format("Contas Clientes/Fornecedores Duplicadas com Pessoas Distintas  -  "
                            "Grupo: {:04} {}",
                            g[0].AsInt(), g[1].IsNull() ? std::string() : g[1].AsString());
            Lado(c, g[0].AsInt(), "CONTACTBCLI", "Grupo Clientes", titulo);
            Lado(c, g[0].AsInt(), "CONTACTBFOR", "Grupo Fornecedores", titulo);
        }
        return coletor_.Retirar();
    }

private:
    struct Pessoa {
        int tipoInscr = 0;
        std::int64_t codigo = 0;
        std::string nome;
        std::string inscr;
    };

    // The inner select keeps accounts that occur more than once in the group; the outer one brings
    // their persons. Ordering by account is essential, since the loop below cuts the rows into
    // runs of equal accounts.
    void Lado(const ContextoAuditoria& c, int grupo, std::string_view coluna, const char* movimento,
              const std::string& titulo) {
        // The column is one of the two account columns of the group, never a value.
        const auto rs = TnAuditoriaContabilFuncoes::Consultar(
            c,
            fmt::format("select GP.{0}, GP.CODIGOPESSOA, P.NOMEPESSOA, P.TIPOINSCR, P.INSCRFEDERAL from "
                        "GRUPESSOACONTACTB GP join PESSOA P on GP.CODIGOPESSOA = P.CODIGOPESSOA join (select "
                        "D.{0} CONTA from GRUPESSOACONTACTB D where D.CODIGOGRUPESSOA = :pCodGruPessoa and "
                        "D.{0} is not null group by D.{0} having count(*) > 1) X on X.CONTA = GP.{0} where "
                        "GP.CODIGOGRUPESSOA = :pCodGruPessoa order by GP.{0}, GP.CODIGOPESSOA",
                        coluna),
            {{"pCodGruPessoa", fw::Variant(grupo)}});
        const auto& linhas = rs->Linhas();
        // There is no increment here because the inner loop advances i. It takes at least one row,
        // as conta comes from row i itself.
        for (std::size_t i = 0; i < linhas.size();) {
            const auto conta = linhas[i][0].AsInt64();
            std::vector<Pessoa> pessoas;
            for (; i < linhas.size() && linhas[i][0].AsInt64() == conta; ++i)
                Acrescentar(pessoas,
                            {.tipoInscr = linhas[i][3].IsNull() ? 0 : linhas[i][3].AsInt(),
                             .codigo = linhas[i][1].AsInt64(),
                             .nome = linhas[i][2].IsNull() ? std::string() : linhas[i][2].AsString(),
                             .inscr = linhas[i][4].IsNull() ? std::string() : linhas[i][4].AsString()});
            // Several rows may shrink to one person after merging; such an account is left out and
            // changes neither colour nor index.
            if (pessoas.size() < 2) continue;
            // The colour changes per reported account, not per person. As cor_ starts at clTeal,
            // the first account gets clWindowText and the second clTeal.
            cor_ = cor_ == kTeal ? kTextoJanela : kTeal;
            for (const auto& p : pessoas) {
                ++indice_;
                // nomePessoa carries the colour name here; the person's name is inside the
                // description.
                coletor_.Incluir(
                    {.movimento = movimento,
                     .descricao = fmt::format("Conta: {}    -    Pessoa: {:08} - {} - {}", conta, p.codigo,
                                              fw::Trim(p.nome), fw::FormatarInscrFederal(p.inscr)),
                     .nomePessoa = cor_,
                     .indice = indice_},
                    {.movimento = "Duplicadas", .descricao = titulo});
            }
        }
    }
    // Adds a person unless one already kept has the same registration. As rows come ordered by
    // person code, the lowest code of the merged persons is the one shown.
    static void Acrescentar(std::vector<Pessoa>& pessoas, Pessoa nova) {
        const auto mesma = [&](const Pessoa& p) {
            // Type 1 compares the whole registration and type 2 the first ten characters, so
            // ABCDEFGHIJ-01 and ABCDEFGHIJ-02 of type 2 count once. Differing types, and the 0
            // given for a null type, do not match.
            if (nova.tipoInscr == 1 && p.tipoInscr == 1) return fw::MesmoTexto(p.inscr, nova.inscr);
            if (nova.tipoInscr == 2 && p.tipoInscr == 2)
                return p.inscr.substr(0, 10) == nova.inscr.substr(0, 10);
            return false;
        };
        // Type 4 skips the comparison and is added as a person of its own.
        if (nova.tipoInscr == 4 || std::none_of(pessoas.begin(), pessoas.end(), mesma))
            pessoas.push_back(std::move(nova));
    }

    static constexpr const char* kTeal = "clTeal";
    static constexpr const char* kTextoJanela = "clWindowText";
    ColetorAuditoria coletor_;
    std::string cor_ = kTeal;
    // Incremented before use, so the first finding gets 12.
    int indice_ = 11;
};

// Registered under 6; the findings are numbered by indice_ and do not carry this code as a fixed
// value.
static const RegistrarChecagemAuditoria<TnAuditoriaContabilVerificarGrupContaDuplic>
    regVerificarGrupContaDuplic{6};

} // namespace vorn
