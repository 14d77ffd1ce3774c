/*
 * Gives the accounting audit's checks their SQL plumbing and ready-built findings. A check gathers
 * named values in a map, by itself or through the two clause builders, and passes text and map to
 * Consultar, which turns the names into ordered values and reads on the session's connection. From
 * the rows the check builds findings, with AchadoECD or AchadoLcto where they fit, and hands them
 * to ColetorAuditoria. The functions keep no state of their own; the collector does, and
 * IniciarGrupo must come before the Incluir whose finding is to carry the heading.
 */
#include "core/audit_sped/nAuditoriaContabilFuncoes_U.h"

#include "framework/base/Texto.h"
#include "framework/db/Conexao.h"
#include "framework/db/ParametrosSQL.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/dm/Instancias.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

#include <algorithm>

namespace vorn {

std::string TnAuditoriaContabilFuncoes::PegarDescricao(std::string_view frase) {
    const auto pos = frase.find(':');
    // The bound keeps substr from starting past the end: "Conta:" has its colon at 5 and size 6,
    // and 7 > 6 returns "". "Conta: " passes the test and gives "" as well.
    if (pos == std::string_view::npos || pos + 2 > frase.size()) return {};
    return std::string(frase.substr(pos + 2));
}

bool TnAuditoriaContabilFuncoes::VerificaContaGer(const std::vector<std::string>& classificacoes,
                                                  std::string_view classifConta) {
    // substr clamps to the text it has, so an account shorter than the listed classification
    // compares as different instead of failing. An empty list gives false.
    for (const auto& c : classificacoes)
        if (classifConta.substr(0, c.size()) == c) return true;
    return false;
}

// The returned text starts with " and ", so it has to follow an existing condition. Only the names
// used by the chosen branch are put in p, and the alias goes into the SQL as it is, unbound.
std::string TnAuditoriaContabilFuncoes::ClausulaPeriodo(const ContextoAuditoria& c, std::string_view a,
                                                        ParametrosAuditoria& p) {
    if (c.porDigitacao) {
        p["pDataHoraInicial"] = fw::Variant(c.dataHoraInicial);
        p["pDataHoraFinal"] = fw::Variant(c.dataHoraFinal);
        return fmt::format(" and {}.DATAHORALCTOCTB between :pDataHoraInicial and :pDataHoraFinal", a);
    }
    p["pDataInicial"] = fw::Variant(c.dataInicial);
    p["pDataFinal"] = fw::Variant(c.dataFinal);
    return fmt::format(" and {}.DATALCTOCTB between :pDataInicial and :pDataFinal", a);
}

std::string TnAuditoriaContabilFuncoes::ClausulaUsuario(const ContextoAuditoria& c, std::string_view a,
                                                        ParametrosAuditoria& p) {
    // A user code of -1 stands for no user filter: the clause is empty and p is left untouched.
    if (c.codigoUsuario == -1) return {};
    p["pCodigoUsuario"] = fw::Variant(c.codigoUsuario);
    return fmt::format(" and {}.CODIGOUSUARIO = :pCodigoUsuario", a);
}

std::unique_ptr<fw::RowSet> TnAuditoriaContabilFuncoes::Consultar(const ContextoAuditoria& c,
                                                                  std::string_view sql,
                                                                  const ParametrosAuditoria& p) {
    auto& con = c.sessao.GetConexao();
    fw::Valores valores;
    // Values are pushed in the order of nomesUnicos because ExecutarSQLRO gets them without names.
    // A name used several times in the text needs one entry in p, and entries the text does not
    // mention are ignored.
    for (const auto& nome : fw::PrepararParametros(sql, con.GetDialeto()).nomesUnicos) {
        const auto it = std::find_if(p.begin(), p.end(),
                                     [&](const auto& par) { return fw::MesmoTexto(par.first, nome); });
        // A name without a value stops the check here, before the SQL is run.
        if (it == p.end()) throw fw::ENError(fmt::format("Parâmetro da auditoria sem valor: {}", nome));
        valores.push_back(it->second);
    }
    return fw::ExecutarSQLRO(con, sql, valores);
}

std::vector<std::string> TnAuditoriaContabilFuncoes::ClassificacoesCentroCusto(const ContextoAuditoria& c) {
    const auto rs = Consultar(c,
                              "select P.CLASSIFCONTA from PLESPECCENCUS L join PLANOESPEC P on "
                              "L.CODIGOEMPRESA = P.CODIGOEMPRESA and L.CONTACTB = P.CONTACTB where "
                              "P.CODIGOEMPRESA = :pCodigoEmpresa order by P.CLASSIFCONTA",
                              {{"pCodigoEmpresa", fw::Variant(c.codigoEmpresa)}});
    std::vector<std::string> classificacoes;
    for (const auto& linha : rs->Linhas())
        if (!linha[0].IsNull()) classificacoes.push_back(linha[0].AsString());
    return classificacoes;
}

bool TnAuditoriaContabilFuncoes::UsaCentroCusto(const ContextoAuditoria& c) {
    const auto rs =
        Consultar(c, "select UTILCENTROCUSTO from CFGEMPRESACTB where CODIGOEMPRESA = :pCodigoEmpresa",
                  {{"pCodigoEmpresa", fw::Variant(c.codigoEmpresa)}});
    // Only the text "1" counts as yes; a company without a configuration row, or with a null in
    // it, does not use cost centres.
    return !rs->IsEmpty() && !rs->Valor(0, 0).IsNull() && rs->Valor(0, 0).AsString() == "1";
}

std::unique_ptr<fw::RowSet> TnAuditoriaContabilFuncoes::OpcoesSped(const ContextoAuditoria& c) {
    // An establishment without a closing date is still active.
    return Consultar(
        c,
        "select OD.CODIGOEMPRESA, OD.CODIGOESTAB, OD.DATAOPCAO, OD.TIPOESCRITURACAO, OD.DATAINIGER, "
        "OD.DATAFIMGER, OD.CODIGOPLANOREFER, OD.HOUVEMUDANCAPLANOCONTA, OD.UTILIZACADPARTICIP, "
        "OD.NUMORDESCRITDIAGER from OPCAOSPEDCTBDET OD join ESTAB E on E.CODIGOEMPRESA = "
        "OD.CODIGOEMPRESA and E.CODIGOESTAB = OD.CODIGOESTAB and (E.DATAENCERATIV is null or "
        "E.DATAENCERATIV >= OD.DATAINIGER) where OD.CODIGOEMPRESA = :pCodigoEmpresa order by OD.DATAOPCAO, "
        "OD.CODIGOESTAB, OD.TIPOESCRITURACAO",
        {{"pCodigoEmpresa", fw::Variant(c.codigoEmpresa)}});
}

// The check's code ends up in indice. The heading is not set here, since Incluir decides which
// finding gets it.
AchadoAuditoria TnAuditoriaContabilFuncoes::AchadoECD(
    int codigo, std::string movimento, std::string descricao, std::int64_t chave, std::string dataModule,
    std::vector<std::pair<std::string, std::string>> filtros, TipoTelaAuditoria tipo) {
    return {.movimento = std::move(movimento),
            .chaveLcto = chave,
            .descricao = std::move(descricao),
            .indice = codigo,
            .dataModule = std::move(dataModule),
            .filtros = std::move(filtros),
            .tipoTela = tipo};
}

AchadoAuditoria TnAuditoriaContabilFuncoes::AchadoLcto(const ContextoAuditoria& c, std::int64_t chave,
                                                       std::string movimento, std::string descricao,
                                                       int indice) {
    // One class name fills both cadastro and dataModule, and the filters pair the entry key with
    // its company.
    const auto classe = fw::PegarNomeClasseLctoCtb(true);
    return {.movimento = std::move(movimento),
            .chaveLcto = chave,
            .descricao = std::move(descricao),
            .cadastro = classe,
            .fieldNameChave = "CHAVELCTOCTB",
            .indice = indice,
            .dataModule = classe,
            .filtros = {{"CODIGOEMPRESA", std::to_string(c.codigoEmpresa)},
                        {"CHAVELCTOCTB", std::to_string(chave)}},
            .tipoTela = TipoTelaAuditoria::Cadastro};
}

// Null becomes empty text, so callers can place the result straight in a filter.
std::string TnAuditoriaContabilFuncoes::Data(const fw::Variant& v) {
    return v.IsNull() ? std::string() : v.AsData().ToString();
}

std::string TnAuditoriaContabilFuncoes::Numero(const fw::Variant& v) {
    return v.IsNull() ? std::string() : std::to_string(v.AsInt64());
}

void ColetorAuditoria::Incluir(AchadoAuditoria achado, const TituloAuditoria& titulo) {
    // The flag is cleared after each finding, so later ones of the group keep the heading they
    // came with. A group begun without findings leaves no trace in the list.
    if (incluiTitulo_) achado.titulo = titulo;
    incluiTitulo_ = false;
    achados_.push_back(std::move(achado));
}

} // namespace vorn
