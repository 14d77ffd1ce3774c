#include "core/entry_utilities/balances/VornDCImplSaldoCtb_U.h"

#include "core/entry_utilities/balances/VornDMImplSaldoCtb_U.h"

namespace vorn {
namespace {

constexpr const char* kClasseDCImplSaldoCtb = "TVornDCImplSaldoCtb";

fw::DeclaracaoTela MontarDeclaracaoDCImplSaldoCtb() {
    fw::DeclaracaoTela d = DeclaracaoImplSaldoCtb();
    d.sql = "Select t_t.CODIGOEMPRESA,t_t.CODIGOESTAB,t_t.CODIGOMOEDA,t_t.TIPOLANCAMENTO,t_t.CONTACTB,"
            "t_t.DATASALDO,t_t.NATUREZASALDO,t_t.VALORSALDO,t_t.ORIGEMDADO,t_t.CODIGOUSUARIO,"
            "t_t.DATAHORAIMPLSALDOCTB from IMPLSALDOCTB t_t /*SELECAO*/ ORDER BY "
            "t_t.CodigoEmpresa,t_t.CodigoEstab,t_t.CodigoMoeda,t_t.ContaCtb";
    d.classeConsulta.clear();
    d.indices = {{.nome = "Data Saldo", .campos = "DATASALDO"}};
    // A lookup: no menu item of its own and no right of its own.
    d.menu = fw::AcaoMenu{.categoria = "02 Movimentos\\00 Consultas",
                          .caption = "Implantação de Saldos Contábeis",
                          .ordem = 70,
                          .criarMenu = false,
                          .controlaDireito = false};
    return d;
}

const fw::DeclaracaoTela& DeclaracaoConsultaDCImplSaldoCtb() {
    static const fw::DeclaracaoTela declaracao = MontarDeclaracaoDCImplSaldoCtb();
    return declaracao;
}

} // namespace

TVornDCImplSaldoCtb::TVornDCImplSaldoCtb(fw::Sessao& s)
    : TnDCClientDataSet(s, DeclaracaoConsultaDCImplSaldoCtb()) {}

std::string TVornDCImplSaldoCtb::ChavePrimaria() const {
    return "CODIGOEMPRESA;CODIGOESTAB;CODIGOMOEDA;TIPOLANCAMENTO;CONTACTB";
}

std::string TVornDCImplSaldoCtb::PegarVerificaSelecao() const {
    return "CodigoEmpresa;CodigoEstab";
}

void TVornDCImplSaldoCtb::DepoisConfigurar() {
    TnDCClientDataSet::DepoisConfigurar();
    for (const char* campo : {"DATASALDO", "ORIGEMDADO"})
        EdVisibleField(campo, true);
}

static const fw::RegistrarClasse<TVornDCImplSaldoCtb> regDCImplSaldoCtb{
    kClasseDCImplSaldoCtb, "TnDCClientDataSet",
    fw::AcoesDaTela(DeclaracaoConsultaDCImplSaldoCtb(), kClasseDCImplSaldoCtb)};

} // namespace vorn
