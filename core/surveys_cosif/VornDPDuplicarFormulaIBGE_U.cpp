// "Duplicar Fórmula IBGE": copies a company's survey configuration (its survey type and every formula row,
// with or without a formula) to a company that has none. The computed values are not copied.

#include "framework/db/Conexao.h"
#include "framework/db/RowSet.h"
#include "framework/dm/Registro.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

namespace vorn {
namespace {

constexpr const char* kClasseDPDuplicarFormulaIBGE = "TVornDPDuplicarFormulaIBGE";
// A formula is present when it is not null and not blank.
constexpr const char* kComFormulaDuplicarFormulaIBGE = "FORMULA IS NOT NULL AND TRIM(FORMULA) <> ''";

const fw::DeclaracaoProcesso kDeclDPDuplicarFormulaIBGE{
    .caption = "Duplicar Fórmula IBGE",
    .itens = {{.alias = "pCodigoEmpresaOrigem",
               .caption = "Empresa Origem:",
               .tipo = fw::TipoItemParam::Inteiro,
               .dicionario = "CODIGOEMPRESA",
               .requerido = true},
              {.alias = "pCodigoEmpresaDestino",
               .caption = "Empresa Destino:",
               .tipo = fw::TipoItemParam::Inteiro,
               .dicionario = "CODIGOEMPRESA",
               .requerido = true}},
    .menus = {{.categoria = "05 Utilitários", .caption = "Duplicar Fórmula IBGE", .controlaDireito = false}},
};

class TVornDPDuplicarFormulaIBGE : public fw::TnDMPowerParam {
public:
    explicit TVornDPDuplicarFormulaIBGE(fw::Sessao& s) : TnDMPowerParam(s, kDeclDPDuplicarFormulaIBGE) {}

protected:
    void ValidarDado() override {
        TnDMPowerParam::ValidarDado();
        if (Param("pCodigoEmpresaOrigem").GetAsInt64() == Param("pCodigoEmpresaDestino").GetAsInt64())
            throw fw::EnParam("pCodigoEmpresaDestino",
                              "A empresa destino deve ser diferente da empresa origem.");
    }

    void ExecutarProcesso() override {
        TnDMPowerParam::ExecutarProcesso();
        const auto origem = Param("pCodigoEmpresaOrigem").GetAsInt64();
        const auto destino = Param("pCodigoEmpresaDestino").GetAsInt64();
        GetSessao().ExigirEmpresa(origem);
        GetSessao().ExigirEmpresa(destino);
        auto& con = GetSessao().GetConexao();
        // The checks read inside the copy's transaction, so two sessions cannot both pass them.
        fw::Transacao transacao(con);
        if (Contar(con,
                   std::string("CONFIGIBGEDET WHERE CODIGOEMPRESA = :pEmpresa AND ") +
                       kComFormulaDuplicarFormulaIBGE,
                   origem) == 0)
            throw fw::ENError("Empresa origem não possui nenhuma fórmula!");
        if (Contar(con,
                   std::string("CONFIGIBGEDET WHERE CODIGOEMPRESA = :pEmpresa AND ") +
                       kComFormulaDuplicarFormulaIBGE,
                   destino) != 0)
            throw fw::ENError("Empresa destino já possui configuração!");
        if (Contar(con, "CONFIGIBGE WHERE CODIGOEMPRESA = :pEmpresa", destino) != 0 ||
            Contar(con, "CONFIGIBGEDET WHERE CODIGOEMPRESA = :pEmpresa", destino) != 0)
            throw fw::ENError("Empresa destino já possui configuração, porém não existe fórmula cadastrada.");
        con.ExecuteDirect(
            "INSERT INTO CONFIGIBGE (CODIGOEMPRESA, TIPOPESQUISA) SELECT :pDestino, TIPOPESQUISA "
            "FROM CONFIGIBGE WHERE CODIGOEMPRESA = :pOrigem",
            {fw::Variant(destino), fw::Variant(origem)});
        const auto linhas = con.ExecuteDirect("INSERT INTO CONFIGIBGEDET (CODIGOEMPRESA, CODIGOCOLUNAIBGE, "
                                              "TIPOPESQUISA, FORMULA) SELECT :pDestino, "
                                              "DET.CODIGOCOLUNAIBGE, DET.TIPOPESQUISA, DET.FORMULA FROM "
                                              "CONFIGIBGEDET DET WHERE DET.CODIGOEMPRESA = "
                                              ":pOrigem",
                                              {fw::Variant(destino), fw::Variant(origem)});
        transacao.Confirmar();
        Msg(fw::TipoMensagem::Sucesso,
            fmt::format(
                "Fórmula(s) da Empresa {} copiada(s) com sucesso para a Empresa {} ({} variável(is)).",
                origem, destino, linhas));
    }

private:
    static std::int64_t Contar(fw::Conexao& con, const std::string& deOnde, std::int64_t empresa) {
        return con.ExecuteQuery("SELECT COUNT(*) FROM " + deOnde, {fw::Variant(empresa)})
            ->Valor(0, 0)
            .AsInt64();
    }
};

} // namespace

static const fw::RegistrarClasse<TVornDPDuplicarFormulaIBGE> regDPDuplicarFormulaIBGE{
    kClasseDPDuplicarFormulaIBGE, "TnDMPowerParam",
    fw::AcoesDoProcesso(kDeclDPDuplicarFormulaIBGE, kClasseDPDuplicarFormulaIBGE)};

} // namespace vorn
