// Options of the period that generate participants while no participant of the company is valid in it.

#include "core/audit_sped/nAuditoriaContabilFuncoes_U.h"
#include "framework/db/RowSet.h"

#include <fmt/format.h>

#include <set>
#include <utility>

namespace vorn {

// Reports the bookkeeping options that ask for participants when the company has none valid in the
// audited period. Executar first counts the participants and stops if there is one; otherwise it
// walks the option rows and reports each qualifying period once.
class TnAuditoriaECDNecessitaCadastrarParticipante final : public IChecagemAuditoria {
public:
    std::string Titulo() const override { return "Verificar necessidade de Cadastro de Participante"; }
    std::vector<AchadoAuditoria> Executar(const ContextoAuditoria& c) override {
        const auto opcoes = TnAuditoriaContabilFuncoes::OpcoesSped(c);
        // A participant valid at any moment of the period counts, also one registered before it.
        const auto participantes = TnAuditoriaContabilFuncoes::Consultar(
            c,
            "select count(*) from PARTICIPANTE where CODIGOEMPRESA = :pCodigoEmpresa and DATAINICIAL <= "
            ":pDataFinal and (DATAFINAL is null or DATAFINAL >= :pDataInicial)",
            {{"pCodigoEmpresa", fw::Variant(c.codigoEmpresa)},
             {"pDataInicial", fw::Variant(c.dataInicial)},
             {"pDataFinal", fw::Variant(c.dataFinal)}});
        // Two periods overlap when each starts no later than the other ends, and an open DATAFINAL
        // has no end. A participant valid from 2020 without an end therefore settles the check for
        // 2024. count(*) without grouping returns one row even when nothing matches, so Valor(0,
        // 0) exists.
        if (participantes->Valor(0, 0).AsInt64() > 0) return {};
        constexpr const char* kMovimento = "Possui Cadastro de Participante";
        ColetorAuditoria coletor;
        coletor.IniciarGrupo();
        // An option has a row per establishment: the company's bookkeeping period is reported once.
        std::set<std::pair<fw::Data, fw::Data>> relatados;
        for (opcoes->First(); !opcoes->Eof(); opcoes->Next()) {
            const auto inicio = opcoes->FieldByName("DATAINIGER").AsData();
            const auto fim = opcoes->FieldByName("DATAFIMGER").AsData();
            // The option must lie wholly inside the audited period: for an audit of 2024, one from
            // 01/07/2023 to 30/06/2024 is skipped. The emplace has to stay last, because it
            // records the period as it tests it. Placed earlier, a row with UTILIZACADPARTICIP
            // other than "1" would use up the period and hide a later row of the same dates with
            // "1".
            if (inicio < c.dataInicial || fim > c.dataFinal ||
                opcoes->FieldByName("UTILIZACADPARTICIP").AsString() != "1" ||
                !relatados.emplace(inicio, fim).second)
                continue;
            coletor.Incluir(
                TnAuditoriaContabilFuncoes::AchadoECD(
                    21, kMovimento,
                    fmt::format("A Empresa {}, possui opção do Ecd-Sped Contábil cadastrada para Gerar "
                                "Participantes, porém não existe nenhum Cadastro de Participantes no Período "
                                "Auditado {}-{}. Favor verifique.",
                                opcoes->FieldByName("CODIGOEMPRESA").AsInt64(), inicio.ToString(),
                                fim.ToString()),
                    -1, "TNurexDMParticipante", {}),
                {.movimento = kMovimento,
                 .descricao =
                     "Empresa com Opção da Ecd-Sped Contábil no Período, Campo gerar participante=Sim, "
                     "sem cadastro de participante."});
        }
        return coletor.Retirar();
    }
};

static const RegistrarChecagemAuditoria<TnAuditoriaECDNecessitaCadastrarParticipante>
    regECDNecessitaCadastrarParticipante{21};

} // namespace vorn
