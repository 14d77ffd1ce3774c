#include "core/closing_groups/functional_currency/CfgVariacaoCambial.h"

#include "framework/db/Conexao.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"

#include <fmt/format.h>

#include <array>
#include <utility>

namespace vorn {
namespace {

struct ColunaContaCfgVariacao {
    const char* coluna;
    const char* nome;
};

constexpr std::array<ColunaContaCfgVariacao, 3> kContasCfgVariacao{
    {{"CONTACTB", "Conta contábil"}, {"CONTACTBDEB", "Conta débito"}, {"CONTACTBCRED", "Conta crédito"}}};
constexpr std::array<ColunaContaCfgVariacao, 2> kHistoricosCfgVariacao{
    {{"CODIGOHISTDEB", "Histórico da conta débito"}, {"CODIGOHISTCRED", "Histórico da conta crédito"}}};

constexpr const char* kSoAnaliticaCfgVariacao = "É permitido informar apenas contas do tipo analítica!";
constexpr const char* kHistoricoInexistenteCfgVariacao = "Histórico contábil não cadastrado!";

LinhaCfgVariacaoCambial LinhaLidaCfgVariacao(const fw::RowSet& rs) {
    return {rs.FieldByName("CONTACTB"), rs.FieldByName("CONTACTBDEB"), rs.FieldByName("CODIGOHISTDEB"),
            rs.FieldByName("CONTACTBCRED"), rs.FieldByName("CODIGOHISTCRED")};
}

std::string NomeCampoCfgVariacao(const std::string& campo) {
    for (const auto& c : kContasCfgVariacao)
        if (campo == c.coluna) return c.nome;
    for (const auto& h : kHistoricosCfgVariacao)
        if (campo == h.coluna) return h.nome;
    return campo;
}

} // namespace

std::optional<RecusaCfgVariacaoCambial> RecusarCfgVariacaoCambial(fw::Conexao& con,
                                                                  const TPlanoCfgVariacaoCambial& plano,
                                                                  const fw::Variant& codigoPlano,
                                                                  const LinhaCfgVariacaoCambial& linha) {
    for (const auto& [campo, conta] :
         {std::pair{"CONTACTB", &linha.conta}, std::pair{"CONTACTBDEB", &linha.contaDebito},
          std::pair{"CONTACTBCRED", &linha.contaCredito}}) {
        if (conta->IsNull() ||
            fw::ExecutarSQL(con,
                            fmt::format("select 1 from {} where {} = :pPlano and CONTACTB = :pConta and "
                                        "TIPOCONTA = 2",
                                        plano.tabelaContas, plano.colunaPlano),
                            {codigoPlano, *conta})
                    ->RecordCount() == 0)
            return RecusaCfgVariacaoCambial{campo, kSoAnaliticaCfgVariacao};
    }
    for (const auto& [campo, historico] : {std::pair{"CODIGOHISTDEB", &linha.historicoDebito},
                                           std::pair{"CODIGOHISTCRED", &linha.historicoCredito}}) {
        if (historico->IsNull() ||
            fw::ExecutarSQL(con, "select 1 from HISTORICOCTB where CODIGOHISTCTB = :pHist", {*historico})
                    ->RecordCount() == 0)
            return RecusaCfgVariacaoCambial{campo, kHistoricoInexistenteCfgVariacao};
    }
    return std::nullopt;
}

std::int64_t CopiarCfgVariacaoCambialPadrao(fw::Conexao& con, int empresa, int codigoPadrao) {
    const fw::Valores valores{fw::Variant(empresa), fw::Variant(codigoPadrao)};
    con.ExecuteDirect("delete from CFGVARIACAOCAMBIALESPEC where CODIGOEMPRESA = :pEmpresa and CONTACTB in "
                      "(select P.CONTACTB from PLANOPADRAO P where P.CODIGOPADRAO = :pPadrao)",
                      valores);
    // An account the company deactivated or lacks cannot be configured for it.
    std::string utilizavel;
    for (const auto& c : kContasCfgVariacao)
        utilizavel += fmt::format(" and not exists (select 1 from CONTAEXCLUIDA X where X.CODIGOEMPRESA = "
                                  ":pEmpresa and X.CONTACTB = "
                                  "V.{0}) and exists (select 1 from PLANOESPEC E where E.CODIGOEMPRESA = "
                                  ":pEmpresa and E.CONTACTB = "
                                  "V.{0})",
                                  c.coluna);
    // Values bind in the order the parameters first appear.
    const auto rs = fw::ExecutarSQL(con,
                                    "select V.CONTACTB, V.CONTACTBDEB, V.CODIGOHISTDEB, V.CONTACTBCRED, "
                                    "V.CODIGOHISTCRED from CFGVARIACAOCAMBIALPADRAO V where V.CODIGOPADRAO = "
                                    ":pPadrao" +
                                        utilizavel + " order by V.CONTACTB",
                                    {fw::Variant(codigoPadrao), fw::Variant(empresa)});
    std::int64_t gravadas = 0;
    for (rs->First(); !rs->Eof(); rs->Next()) {
        // A row the company's register would refuse (an account synthetic in its chart) is not copied.
        const auto linha = LinhaLidaCfgVariacao(*rs);
        if (RecusarCfgVariacaoCambial(con, kPlanoCfgVariacaoCambialEspec, fw::Variant(empresa), linha))
            continue;
        gravadas += con.ExecuteDirect(
            "insert into CFGVARIACAOCAMBIALESPEC (CODIGOEMPRESA, CONTACTB, CONTACTBDEB, CODIGOHISTDEB, "
            "CONTACTBCRED, CODIGOHISTCRED) values (:pEmpresa, :pConta, :pDeb, :pHistDeb, :pCred, :pHistCred)",
            {fw::Variant(empresa), linha.conta, linha.contaDebito, linha.historicoDebito, linha.contaCredito,
             linha.historicoCredito});
    }
    return gravadas;
}

std::string FaltaCopiaCfgVariacaoCambial(fw::Conexao& con, int origem, int destino) {
    const fw::Valores valores{fw::Variant(origem), fw::Variant(destino)};
    for (const auto& c : kContasCfgVariacao) {
        const auto rs = fw::ExecutarSQL(
            con,
            fmt::format(
                "select min(O.{0}) from CFGVARIACAOCAMBIALESPEC O where O.CODIGOEMPRESA = :pOrigem and "
                "not exists (select 1 from PLANOESPEC P where P.CODIGOEMPRESA = :pDestino and "
                "P.CONTACTB = O.{0})",
                c.coluna),
            valores);
        if (const auto v = rs->Valor(0, 0); !v.IsNull())
            return fmt::format("{} {} da empresa origem não encontrada na empresa destino! Cadastre a mesma "
                               "para integrar...",
                               c.nome, v.AsInt64());
    }
    for (const auto& h : kHistoricosCfgVariacao) {
        const auto rs = fw::ExecutarSQL(
            con,
            fmt::format(
                "select min(O.{0}) from CFGVARIACAOCAMBIALESPEC O where O.CODIGOEMPRESA = :pOrigem and "
                "O.{0} is not null and not exists (select 1 from HISTORICOCTB H where H.CODIGOHISTCTB = "
                "O.{0})",
                h.coluna),
            {fw::Variant(origem)});
        if (const auto v = rs->Valor(0, 0); !v.IsNull())
            return fmt::format("{} {} da empresa origem não encontrado na empresa destino! Cadastre o mesmo "
                               "para integrar...",
                               h.nome, v.AsInt64());
    }
    // The register's own rule, as if each row were typed in the destination.
    const auto rs =
        fw::ExecutarSQL(con,
                        "select CONTACTB, CONTACTBDEB, CODIGOHISTDEB, CONTACTBCRED, CODIGOHISTCRED "
                        "from CFGVARIACAOCAMBIALESPEC where CODIGOEMPRESA = :pOrigem order by CONTACTB",
                        {fw::Variant(origem)});
    for (rs->First(); !rs->Eof(); rs->Next()) {
        if (const auto recusa = RecusarCfgVariacaoCambial(con, kPlanoCfgVariacaoCambialEspec,
                                                          fw::Variant(destino), LinhaLidaCfgVariacao(*rs)))
            return fmt::format("{} {} da empresa origem recusado(a) na empresa destino: {}",
                               NomeCampoCfgVariacao(recusa->campo),
                               rs->FieldByName(recusa->campo.c_str()).AsString(), recusa->mensagem);
    }
    return {};
}

std::int64_t CopiarCfgVariacaoCambialEmpresa(fw::Conexao& con, int origem, int destino,
                                             bool alterarExistentes) {
    if (origem == destino) return 0;
    const fw::Valores valores{fw::Variant(destino), fw::Variant(origem)};
    std::int64_t gravadas = 0;
    if (alterarExistentes) {
        std::string sets;
        for (const char* c : {"CONTACTBDEB", "CODIGOHISTDEB", "CONTACTBCRED", "CODIGOHISTCRED"})
            sets += fmt::format("{}{} = (select O.{} from CFGVARIACAOCAMBIALESPEC O where O.CODIGOEMPRESA = "
                                ":pOrigem and O.CONTACTB = D.CONTACTB)",
                                sets.empty() ? "" : ", ", c, c);
        gravadas += con.ExecuteDirect("update CFGVARIACAOCAMBIALESPEC as D set " + sets +
                                          " where D.CODIGOEMPRESA = :pDestino and exists (select 1 from "
                                          "CFGVARIACAOCAMBIALESPEC O where "
                                          "O.CODIGOEMPRESA = :pOrigem and O.CONTACTB = D.CONTACTB)",
                                      {fw::Variant(origem), fw::Variant(destino)});
    }
    gravadas += con.ExecuteDirect(
        "insert into CFGVARIACAOCAMBIALESPEC (CODIGOEMPRESA, CONTACTB, CONTACTBDEB, CODIGOHISTDEB, "
        "CONTACTBCRED, "
        "CODIGOHISTCRED) select :pDestino, O.CONTACTB, O.CONTACTBDEB, O.CODIGOHISTDEB, O.CONTACTBCRED, "
        "O.CODIGOHISTCRED from CFGVARIACAOCAMBIALESPEC O where O.CODIGOEMPRESA = :pOrigem and not exists "
        "(select 1 from CFGVARIACAOCAMBIALESPEC D where D.CODIGOEMPRESA = :pDestino and D.CONTACTB = "
        "O.CONTACTB)",
        valores);
    return gravadas;
}

} // namespace vorn
