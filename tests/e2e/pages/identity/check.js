window.identityChecked = true;
