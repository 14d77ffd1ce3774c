// The closings list and the copy of the closing configuration over a real database.

#include "core/closing_groups/closing/tests/ZeramentoCtbFixture.h"
#include "framework/data/TnClientDataSet.h"

namespace vorn {
namespace {

class ZeramentoListaECopiaTest : public teste_zeramento::ZeramentoCtbFixture {
protected:
    fw::PtrDM Rodar(const char* classe, const std::vector<std::pair<std::string, std::string>>& textos) {
        auto dm = fw::CriarDMNovo(classe);
        auto& p = dynamic_cast<fw::TnDMPowerParam&>(*dm);
        p.AplicarTextos(textos);
        p.Executar();
        return dm;
    }

    std::string Cfg(int empresa) {
        const auto v = fw::TnDMSQLDataSet(con).PegarValoresCampo(
            "CFGZERAMENTOCTB", "TIPOLCTOCTB, COMPLHISTCONPART, ZERAGRUPO5", "CODIGOEMPRESA = :e", {empresa});
        if (v.empty()) return "-";
        return fmt::format("{}|{}|{}", v[0].AsString(), v[1].IsNull() ? "-" : v[1].AsString(),
                           v[2].AsString());
    }
};

// One row per date, establishment, user and day: two closings of establishment 1 on the same day are one
// row, establishment 2 another; a range without closings gives an empty list and the success line.
TEST_F(ZeramentoListaECopiaTest, ListaUmaLinhaPorDataFilialUsuarioEDia) {
    Exec("UPDATE ESTAB SET NOMEESTAB = 'Matriz' WHERE CODIGOESTAB = 1");
    Exec("DELETE FROM USUARIO WHERE CODIGOUSUARIO = :u", {sessao.GetUsuario().codigo});
    Exec("INSERT INTO USUARIO (CODIGOUSUARIO, NOMEUSUARIO) VALUES (:u, 'Ana')", {sessao.GetUsuario().codigo});
    Lancar(71, 1, 11, 31, "10");
    Lancar(71, 2, 11, 31, "20");
    Zerar("71", 0, "1");
    Lancar(71, 1, 11, 32, "5");
    Zerar("71", 0, "1");
    Zerar("71", 0, "2");
    const auto listar = [&](const char* inicio, const char* fim) {
        auto dm = Rodar("TVornDPConsultaZeramentosContabeis",
                        {{"pCodigoEmpresa", "71"}, {"pDataInicial", inicio}, {"pDataFinal", fim}});
        auto& p = dynamic_cast<fw::TnDMPowerParam&>(*dm);
        auto& ds = p.Resultado("cdsLctoZeramento");
        std::vector<std::string> linhas;
        for (ds.First(); !ds.Eof(); ds.Next())
            linhas.push_back(
                fmt::format("{}|{}|{}|{}", ds.FieldByName("DATALCTOCTB").AsData().ToString(),
                            ds.FieldByName("NOMEESTAB").AsString(), ds.FieldByName("NOMEUSUARIO").AsString(),
                            ds.FieldByName("DATAHORALCTOCTB").AsDataHora().GetData() == fw::Data::Hoje()));
        EXPECT_NE(p.GetMsgTreeLista().ParaTexto().find("Lançamentos carregados com sucesso!"),
                  std::string::npos);
        return linhas;
    };
    const auto usuario = fmt::format("{} - Ana", sessao.GetUsuario().codigo);
    EXPECT_EQ(listar("01/12/2024", "31/12/2024"),
              (std::vector<std::string>{fmt::format("31/12/2024|1 - Matriz|{}|true", usuario),
                                        fmt::format("31/12/2024|2 - |{}|true", usuario)}));
    EXPECT_TRUE(listar("01/01/2024", "30/11/2024").empty());
}

// The copy replaces a good destination's configuration; the source gets its heading only; a destination
// without an accounting configuration, with the counterpart deactivated or missing keeps its own, with an
// error line.
TEST_F(ZeramentoListaECopiaTest, CopiaPorDestino) {
    for (int e : {73, 74, 75})
        CriarEmpresa(e);
    Configurar(71, "COMPLHISTCONPART = 'Origem', ZERAGRUPO5 = '1'");
    for (int e : {72, 73, 74, 75})
        Configurar(e, "TIPOLCTOCTB = '1'");
    Exec("DELETE FROM CFGEMPRESACTB WHERE CODIGOEMPRESA = 73");
    Exec("INSERT INTO CONTAEXCLUIDA (CODIGOEMPRESA, CODIGOPADRAO, CONTACTB) VALUES (74, 0, 231)");
    Exec("DELETE FROM PLANOESPEC WHERE CODIGOEMPRESA = 75 AND CONTACTB = 231");
    auto& dialogos = dynamic_cast<fw::DialogosRoteirizados&>(sessao.Dialogos());
    dialogos.Responder("DuplicarCfgZeramentoConfirmar", 0);
    auto dm =
        Rodar("TVornDPDuplicarCfgZeramentoCtb", {{"pCodigoEmpresa", "71"}, {"pEmpresaDestino", "71..75"}});
    const auto texto = dynamic_cast<fw::TnDMPowerParam&>(*dm).GetMsgTreeLista().ParaTexto();
    EXPECT_EQ(Cfg(72), "2|Origem|1") << texto;
    EXPECT_EQ(Cfg(73), "1|Contrapartida|0") << texto;
    EXPECT_EQ(Cfg(74), "1|Contrapartida|0") << texto;
    EXPECT_EQ(Cfg(75), "1|Contrapartida|0") << texto;
    EXPECT_EQ(Cfg(71), "2|Origem|1") << texto;
    for (const char* linha :
         {"A conta 231 está desativada para a empresa de destino.",
          "A conta 231 não está cadastrada no Plano Específico para a empresa de destino.",
          "A empresa não possui configuração contábil."})
        EXPECT_NE(texto.find(linha), std::string::npos) << linha << "\n" << texto;
    std::size_t sucessos = 0;
    for (auto pos = texto.find("Duplicação da configuração do zeramento com sucesso!");
         pos != std::string::npos;
         pos = texto.find("Duplicação da configuração do zeramento com sucesso!", pos + 1))
        ++sucessos;
    EXPECT_EQ(sucessos, 1u) << texto;

    // A source without a configuration is refused on its parameter.
    Exec("DELETE FROM CFGZERAMENTOCTB WHERE CODIGOEMPRESA = 75");
    dialogos.Responder("DuplicarCfgZeramentoConfirmar", 0);
    try {
        Rodar("TVornDPDuplicarCfgZeramentoCtb", {{"pCodigoEmpresa", "75"}, {"pEmpresaDestino", "72"}});
        ADD_FAILURE() << "origem sem configuração";
    } catch (const fw::EnParam& e) {
        EXPECT_EQ(e.Item(), "pCodigoEmpresa");
    }
}

} // namespace
} // namespace vorn
