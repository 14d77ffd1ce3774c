// Client and supplier accounts of the company's person group whose description is not the person's name.

#include "core/audit_sped/nAuditoriaContabilFuncoes_U.h"
#include "framework/db/RowSet.h"

#include <fmt/format.h>

#include "framework/base/Texto.h"

namespace vorn {

// Compares the description of the client and supplier accounts reserved for persons of the
// company's group with the name of the person, and reports those that differ. The query picks the
// accounts and pairs each with a name; the comparison itself is done in Executar.
class TnAuditoriaContabilVerificarReservaGrupo final : public IChecagemAuditoria {
public:
    std::string Titulo() const override {
        return "Verificar Contas de Clientes/Fornecedores conforme Reserva do Grupo";
    }
    std::vector<AchadoAuditoria> Executar(const ContextoAuditoria& c) override {
        // Leaves before the query is run, so an audit with porDigitacao set gets no findings from
        // this check.
        if (c.porDigitacao) return {};
        // An account qualifies as either the client or the supplier account of a person. The
        // person's group must be the one configured for the company, the group option must be '1',
        // and the account's classification must equal the configured client or supplier one. An
        // account paired with two persons comes back twice and is compared with each name.
        const auto rs = TnAuditoriaContabilFuncoes::Consultar(
            c,
            "select P.CONTACTB, P.DESCRCONTA, PE.NOMEPESSOA from PLANOESPEC P join GRUPESSOACONTACTB G on "
            "(P.CONTACTB = G.CONTACTBCLI or P.CONTACTB = G.CONTACTBFOR) join PESSOA PE on PE.CODIGOPESSOA = "
            "G.CODIGOPESSOA join CFGEMPRESAGEM C on P.CODIGOEMPRESA = C.CODIGOEMPRESA join CFGPLANOESPEC CP "
            "on "
            "CP.CODIGOEMPRESA = P.CODIGOEMPRESA where P.CODIGOEMPRESA = :pCodigoEmpresa and "
            "C.USAGRUPESSOAPADRAO = '1' and CP.CODIGOGRUPESSOA = G.CODIGOGRUPESSOA and (CP.CLASSIFFORNEC = "
            "P.CLASSIFCONTA or CP.CLASSIFCLIENTE = P.CLASSIFCONTA) order by P.CONTACTB",
            {{"pCodigoEmpresa", fw::Variant(c.codigoEmpresa)}});
        ColetorAuditoria coletor;
        coletor.IniciarGrupo();
        for (const auto& l : rs->Linhas()) {
            const auto conta = l[0].AsInt64();
            const auto descr = l[1].AsString();
            // Both texts are kept as stored for the message, and only the comparison lowers them.
            // "Alfa Ltda" matches "ALFA LTDA", but "Alfa Ltda." is reported because of the dot.
            const auto nome = l[2].AsString();
            // Letter case compared in the program, accented letters included.
            if (fw::MinusculaBR(descr) == fw::MinusculaBR(nome)) continue;
            coletor.Incluir(
                {.movimento = "Plano de Contas",
                 .chaveLcto = conta,
                 .descricao = fmt::format(
                     "Descrição da Conta Contábil: \"{}\" difere do Nome da pessoa: \"{}\".", descr, nome),
                 .nomePessoa = nome,
                 .descrConta = descr,
                 .fieldNameChave = "CONTACTB",
                 .indice = 10,
                 .dataModule = "TVornDPManutencaoContaCtb",
                 .filtros = {{"pCodigoEmpresa", std::to_string(c.codigoEmpresa)},
                             {"pContaCtb", std::to_string(conta)}},
                 .tipoTela = TipoTelaAuditoria::Processo},
                {.movimento = "Plano de Contas", .descricao = Titulo(), .chaveLcto = conta});
        }
        return coletor.Retirar();
    }
};

static const RegistrarChecagemAuditoria<TnAuditoriaContabilVerificarReservaGrupo> regVerificarReservaGrupo{5};

} // namespace vorn
