#include "core/rural_cash_book/GerarLancamentosQ100CarregarDados.h"

#include "framework/accounting/FiltrosConta.h"
#include "framework/base/Erros.h"
#include "framework/base/Texto.h"
#include "framework/db/Conexao.h"
#include "framework/db/Filtros.h"
#include "framework/db/RotinasSQL.h"

#include <string>

namespace vorn {
namespace {

// The history, the chart configuration and its person group are joined from the left: an entry without
// history, or of a company whose chart names no person group (no participant suggested), is listed, not
// left out.
constexpr const char* kSqlLancamentosQ100 =
    "SELECT L.CODIGOEMPRESA, L.CODIGOESTAB, L.CHAVELCTOCTB, L.DATALCTOCTB, L.CONTACTBDEB, L.CONTACTBCRED, "
    "L.VALORLCTOCTB, L.CODIGOHISTCTB, H.DESCRHISTCTB, L.COMPLHIST, L.CODIGOORIGLCTOCTB, Q.CHAVELCTOCTB AS "
    "CHAVEQ100, Q.CODIGOIMOVEL, I.NOMEIMOVEL, Q.ORIGEMRECURSO, Q.CODIGOCONTABANCARIA, Q.TIPODOCUMENTO, "
    "Q.TIPOLANCAMENTO, Q.CODIGOPESSOA, CFG.CODIGOGRUPESSOA, G.INTCONTACLIINI, G.INTCONTACLIFIM, "
    "G.INTCONTAFORINI, G.INTCONTAFORFIM, {CONCAT({CONCAT(E.NOMEESTAB, '-')}, E.APELIDOESTAB)} AS RAZAOSOCIAL "
    "FROM LCTOCTB L "
    "LEFT JOIN LCTOCTBQ100 Q ON L.CODIGOEMPRESA = Q.CODIGOEMPRESA AND L.CHAVELCTOCTB = Q.CHAVELCTOCTB "
    "LEFT JOIN HISTORICOCTB H ON L.CODIGOHISTCTB = H.CODIGOHISTCTB "
    "LEFT JOIN IMOVEL I ON I.CODIGOIMOVEL = Q.CODIGOIMOVEL "
    "LEFT JOIN CFGPLANOESPEC CFG ON CFG.CODIGOEMPRESA = L.CODIGOEMPRESA "
    "LEFT JOIN GRUPESSOA G ON G.CODIGOGRUPESSOA = CFG.CODIGOGRUPESSOA "
    "JOIN ESTAB E ON L.CODIGOEMPRESA = E.CODIGOEMPRESA AND L.CODIGOESTAB = E.CODIGOESTAB "
    "WHERE L.CODIGOEMPRESA = :pCodigoEmpresa AND L.DATALCTOCTB BETWEEN :pDataInicio AND :pDataFim";

std::int64_t InteiroQ100(const fw::Variant& v) {
    return v.IsNull() ? 0 : v.AsInt64();
}

std::string TextoQ100(const fw::Variant& v) {
    return v.IsNull() ? std::string() : v.AsString();
}

std::int64_t NumeroParamQ100(const std::string& texto, const char* nome) {
    try {
        return std::stoll(fw::Trim(texto));
    } catch (const std::exception&) {
        throw fw::ENError(std::string("Informe um número em ") + nome + ".");
    }
}

} // namespace

TnCarregarDadosLancamentosQ100& TnCarregarDadosLancamentosQ100::Inicializar(const TParamGerarQ100& params) {
    params_ = &params;
    return *this;
}

TnCarregarDadosLancamentosQ100& TnCarregarDadosLancamentosQ100::CarregarLancamentos() {
    const auto& p = *params_;
    std::string sql = kSqlLancamentosQ100;
    // Bound in the order the text names them.
    fw::Valores valores{fw::Variant(p.CodigoEmpresa), fw::Variant(p.DataInicial), fw::Variant(p.DataFinal)};
    if (!fw::Trim(p.CodigoEstab).empty())
        sql += fw::FiltroIntervaloVinculado("L.CODIGOESTAB", p.CodigoEstab, valores);
    if (!fw::Trim(p.ContaCtb).empty())
        sql += fw::FiltroContaCrediteDebiteCtb(
            "L.CONTACTBDEB", "L.CONTACTBCRED",
            fw::PegarContasAnaliticas(con_, static_cast<int>(p.CodigoEmpresa), p.ContaCtb), 0, true);
    if (!fw::Trim(p.CodigoHistCtb).empty()) {
        sql += " AND L.CODIGOHISTCTB = :pCodigoHistCtb";
        valores.emplace_back(NumeroParamQ100(p.CodigoHistCtb, "Histórico"));
    }
    if (!fw::Trim(p.CodigoOrigLctoCtb).empty()) {
        sql += " AND L.CODIGOORIGLCTOCTB = :pCodigoOrigLctoCtb";
        valores.emplace_back(fw::Trim(p.CodigoOrigLctoCtb));
    }
    if (!fw::Trim(p.ChaveLctoCtb).empty())
        sql += fw::FiltroIntervaloVinculado("L.CHAVELCTOCTB", p.ChaveLctoCtb, valores);
    if (!fw::Trim(p.CodigoUsuario).empty()) {
        sql += " AND L.CODIGOUSUARIO = :pCodigoUsuario";
        valores.emplace_back(NumeroParamQ100(p.CodigoUsuario, "Usuário"));
    }
    sql += " ORDER BY L.CODIGOEMPRESA, L.CHAVELCTOCTB";
    rs_ = fw::ExecutarSQLRO(con_, sql, valores);
    return *this;
}

ListaDadosQ100 TnCarregarDadosLancamentosQ100::CarregarListaDados() {
    ListaDadosQ100 lista;
    if (!rs_) return lista;
    auto& rs = *rs_;
    const auto col = [&](const char* nome) { return rs.IndiceColuna(nome); };
    const auto iEmpresa = col("CODIGOEMPRESA"), iEstab = col("CODIGOESTAB"), iChave = col("CHAVELCTOCTB"),
               iData = col("DATALCTOCTB"), iDeb = col("CONTACTBDEB"), iCred = col("CONTACTBCRED"),
               iValor = col("VALORLCTOCTB"), iHist = col("CODIGOHISTCTB"), iDescr = col("DESCRHISTCTB"),
               iCompl = col("COMPLHIST"), iQ100 = col("CHAVEQ100"), iImovel = col("CODIGOIMOVEL"),
               iNomeImovel = col("NOMEIMOVEL"), iOrigem = col("ORIGEMRECURSO"),
               iBanco = col("CODIGOCONTABANCARIA"), iDoc = col("TIPODOCUMENTO"),
               iTipo = col("TIPOLANCAMENTO"), iPessoa = col("CODIGOPESSOA"), iGrupo = col("CODIGOGRUPESSOA"),
               iCliIni = col("INTCONTACLIINI"), iCliFim = col("INTCONTACLIFIM"),
               iForIni = col("INTCONTAFORINI"), iForFim = col("INTCONTAFORFIM"), iRazao = col("RAZAOSOCIAL");
    for (std::size_t i = 0; i < rs.RecordCount(); ++i) {
        const auto v = [&](std::size_t c) -> const fw::Variant& { return rs.Valor(i, c); };
        TDadosQ100 d{.CODIGOEMPRESA = InteiroQ100(v(iEmpresa)),
                     .CODIGOESTAB = InteiroQ100(v(iEstab)),
                     .CHAVELCTOCTB = InteiroQ100(v(iChave)),
                     .DATALCTOCTB = v(iData).IsNull() ? fw::Data{} : v(iData).AsData(),
                     .CONTACTBDEB = InteiroQ100(v(iDeb)),
                     .CONTACTBCRED = InteiroQ100(v(iCred)),
                     .VALORLCTOCTB = v(iValor).IsNull() ? fw::Decimal{} : v(iValor).AsDecimal(),
                     .CODIGOHISTCTB = InteiroQ100(v(iHist)),
                     .DESCRHISTCTB = TextoQ100(v(iDescr)),
                     .COMPLHIST = TextoQ100(v(iCompl)),
                     .CHAVEQ100 = InteiroQ100(v(iQ100)),
                     .CODIGOIMOVEL = InteiroQ100(v(iImovel)),
                     .NOMEIMOVEL = TextoQ100(v(iNomeImovel)),
                     .ORIGEMRECURSO = TextoQ100(v(iOrigem)),
                     .CODIGOCONTABANCARIA = TextoQ100(v(iBanco)),
                     .TIPODOCUMENTO = InteiroQ100(v(iDoc)),
                     .TIPOLANCAMENTO = InteiroQ100(v(iTipo)),
                     .CODIGOPESSOA = InteiroQ100(v(iPessoa)),
                     .CODIGOGRUPESSOA = InteiroQ100(v(iGrupo)),
                     .INTCONTACLIINI = InteiroQ100(v(iCliIni)),
                     .INTCONTACLIFIM = InteiroQ100(v(iCliFim)),
                     .INTCONTAFORINI = InteiroQ100(v(iForIni)),
                     .INTCONTAFORFIM = InteiroQ100(v(iForFim)),
                     .RAZAOSOCIAL = TextoQ100(v(iRazao))};
        lista.insert_or_assign(d.CHAVELCTOCTB, std::move(d));
    }
    rs_.reset();
    return lista;
}

} // namespace vorn
