º	´	Í!Í Hello from Demo!
$