// The book number of the period's latest option against the option dated right before it; options of one
// date (one row per establishment) count as one option.

#include "core/audit_sped/nAuditoriaContabilFuncoes_U.h"
#include "framework/db/RowSet.h"

#include <fmt/format.h>

#include <algorithm>

#include <map>

namespace vorn {

// Compares the book number of the latest option dated up to the period's end with that of the
// option date before it, and reports when it is not exactly one higher. Options are first folded
// into a map ordered by date, which gives both the lookup by period and the step back to the
// previous date. No finding arises when the latest option lies before the period or has no
// predecessor.
class TnAuditoriaContabilECDEmpresaComOpcaoEcdNumeroLivro final : public IChecagemAuditoria {
public:
    std::string Titulo() const override {
        return "Verificar Opção Sped Contábil \"Número de Ordem do Livro\"";
    }
    std::vector<AchadoAuditoria> Executar(const ContextoAuditoria& c) override {
        const auto opcoes = TnAuditoriaContabilFuncoes::OpcoesSped(c);
        std::map<fw::Data, std::int64_t> numeros;
        for (opcoes->First(); !opcoes->Eof(); opcoes->Next()) {
            const auto& numero = opcoes->FieldByName("NUMORDESCRITDIAGER");
            auto& n = numeros[opcoes->FieldByName("DATAOPCAO").AsData()];
            // A new date starts at 0, and a null number also counts as 0. Rows of one date with
            // null, 7 and 7 therefore end as 7.
            n = std::max(n, numero.IsNull() ? std::int64_t{0} : numero.AsInt64());
        }
        // upper_bound gives the first date after the period's end, so the step back lands on the
        // last date not after it. The test against begin must precede that step, as there is
        // nothing before begin.
        auto atual = numeros.upper_bound(c.dataFinal);
        if (atual == numeros.begin()) return {};
        --atual;
        if (atual->first < c.dataInicial || atual == numeros.begin()) return {};
        const auto anterior = std::prev(atual);
        // With 7 on the earlier date, 8 passes, while 7, 9 or 0 are reported.
        if (atual->second == anterior->second + 1) return {};
        constexpr const char* kMovimento = "Ecd-Sped Contábil - Número do Livro";
        ColetorAuditoria coletor;
        coletor.IniciarGrupo();
        coletor.Incluir(
            TnAuditoriaContabilFuncoes::AchadoECD(
                30, kMovimento,
                fmt::format(
                    "A empresa {} possui opção do ECD-Sped Contábil cadastrada cujo número Ordem Livro da "
                    "opção da competencia {} difere do numero subsequente da escrituração imediatamente "
                    "anterior de {}.",
                    c.codigoEmpresa, atual->first.ToString(), anterior->first.ToString()),
                c.codigoEmpresa, "TVornDMOpcaoSpedCtb",
                {{"CODIGOEMPRESA", std::to_string(c.codigoEmpresa)}, {"DATAOPCAO", atual->first.ToString()}}),
            {.movimento = kMovimento,
             .descricao =
                 "Empresa com Opção da ECD-Sped Contábil no Período e Número de Ordem do Livro diferente "
                 "da sequência do Número de Ordem do Livro da opção imediatamente anterior.",
             .chaveLcto = c.codigoEmpresa});
        return coletor.Retirar();
    }
};

static const RegistrarChecagemAuditoria<TnAuditoriaContabilECDEmpresaComOpcaoEcdNumeroLivro>
    regECDEmpresaComOpcaoEcdNumeroLivro{30};

} // namespace vorn
